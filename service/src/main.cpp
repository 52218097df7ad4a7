// quorrelstead-service: the local vault service.
#include <malloc.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "crypto.h"
#include "http_server.h"
#include "objects.h"
#include "routes.h"
#include "schema.h"
#include "test_hooks.h"

namespace {

// Stops the server on SIGINT or SIGTERM; the signals are blocked everywhere else and taken here.
void stop_on_signals(HttpServer &server, sigset_t signals) {
  // sigwait() runs on an ordinary thread, so stop() is not bound by the limits on what a signal
  // handler may call. The signal set is copied into the thread, while the server is held by
  // reference.
  std::thread([&server, signals] {
    int received = 0;
    sigwait(&signals, &received);
    server.stop();
  }).detach();
}

// Creates only the last path component. A path that already exists is accepted with its current
// mode.
bool make_private_folder(const std::string &path) {
  if (mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) return true;
  std::fprintf(stderr, "cannot create %s: %s\n", path.c_str(), std::strerror(errno));
  return false;
}

}  // namespace

int main(int argc, char **argv) {
  SettingsResult parsed = parse_settings(argc, argv);
  if (!parsed.settings) {
    // A missing settings value with exit code 0 is a normal ending, so its message goes to stdout.
    std::fprintf(parsed.exit_code ? stderr : stdout, "%s\n", parsed.message.c_str());
    return parsed.exit_code;
  }
  const Settings &settings = *parsed.settings;
  // Writing to a connection the client has closed then fails with an error instead of ending the
  // process.
  signal(SIGPIPE, SIG_IGN);
  // Blobs and long lists are megabyte-sized strings; serving them from the heap instead of fresh
  // mappings saves a page fault per 4 KiB on every request.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);  // glibc's largest allowed value
  // Keeps up to 128 MiB of free memory at the top of the heap instead of handing it back to the
  // system after each large answer.
  mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  // New threads inherit this mask, so it must be set before any thread starts; otherwise a signal
  // could end the process instead of reaching sigwait().
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  try {
    if (!make_private_folder(settings.data_dir)) return 1;
    Database db(settings.data_dir + "/service.db");
    create_core_schema(db);
    ObjectStore store(settings.data_dir + "/objects");
    // The list of referenced files is read from the database, so the schema must exist first. No
    // request is served yet.
    store.sweep(db.read([](Connection &c) { return referenced_files(c); }));

    std::string secret = load_or_create_secret(db);
    Clock clock;
    // Different labels derive separate keys from one stored secret, so access tokens and presigned
    // addresses do not share a key.
    TokenService tokens(db, clock, hmac_sha256(secret, "access-token"),
                        settings.access_token_ttl_seconds, settings.refresh_token_ttl_seconds);
    Presigner presigner(hmac_sha256(secret, "presigned-address"), clock,
                        settings.presigned_ttl_seconds);
    std::unique_ptr<TestHooks> hooks;
    if (settings.test_mode) hooks = std::make_unique<TestHooks>();

    // Both origins stay empty until the bound port is known. The routes hold this context by
    // reference and so see the values filled in below.
    ServiceContext context{settings, db, store, clock, tokens, presigner, hooks.get(), "", ""};
    Router router;
    register_all_routes(router, context);
    std::unique_ptr<WebRoot> web_root;
    if (!settings.web_root.empty()) web_root = std::make_unique<WebRoot>(settings.web_root);

    HttpServer server(context, router, web_root.get());
    auto port = server.bind(settings.host, settings.port);
    if (!port) {
      std::fprintf(stderr, "cannot listen on %s:%d\n", settings.host.c_str(), settings.port);
      return 1;
    }
    std::string shown_host = settings.host == "0.0.0.0" || settings.host == "::" ? "127.0.0.1"
                                                                                 : settings.host;
    std::string own_origin = "http://" + shown_host + ":" + std::to_string(*port);
    context.public_origin = settings.public_origin.empty() ? own_origin : settings.public_origin;
    context.web_origin = settings.web_origin.empty() ? context.public_origin : settings.web_origin;

    stop_on_signals(server, stop_signals);
    std::printf("listening on %s\n", own_origin.c_str());
    // Stdout is fully buffered when it is a pipe, so without the flush a waiting parent process
    // would not see the line.
    std::fflush(stdout);
    server.listen();
  } catch (const std::exception &error) {
    std::fprintf(stderr, "quorrelstead-service: %s\n", error.what());
    return 1;
  }
  return 0;
}
