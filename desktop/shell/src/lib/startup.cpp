#include "startup.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "context/configuration.hpp"
#include "dispatcher.hpp"
#ifdef QLS_TEST_HOOKS
#include <csignal>

#include "local_store/file_ops.hpp"
#endif
#include "memory_tuning.hpp"
#include "qls/framework/application.hpp"

// The embedded web build, generated at build time.
qls::fw::AssetBundle qls_web_assets();

namespace qls::shell {
namespace {

constexpr std::size_t context_thread_stack_bytes = 8 * 1024 * 1024;

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::exit(startup_failure_exit_code);
}

struct ContextJob {
  fw::AssetBundle bundle;
  std::optional<fw::ApplicationContext> context;
};

void* build_context(void* data) {
  auto* job = static_cast<ContextJob*>(data);
  pthread_setname_np(pthread_self(), "generated-ctx");
  try {
    job->context = context_builder_thread(std::move(job->bundle));
  } catch (...) {
    job->context.reset();
  }
  return nullptr;
}

// Builds the configuration on a thread with a large stack and waits for it.
fw::ApplicationContext build_context_on_large_stack(fw::AssetBundle bundle) {
  ContextJob job{std::move(bundle), std::nullopt};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, context_thread_stack_bytes);
  pthread_t thread;
  const int error = pthread_create(&thread, &attributes, build_context, &job);
  pthread_attr_destroy(&attributes);
  if (error != 0) fail(std::string("unable to create thread with 8MiB stack: ") + std::strerror(error));
  pthread_join(thread, nullptr);
  if (!job.context) fail("the generated application context failed during its creation");
  return std::move(*job.context);
}

}  // namespace

fw::ApplicationContext context_builder_thread(fw::AssetBundle bundle) {
#ifdef QLS_TEST_HOOKS
  if (std::getenv("QLS_TEST_FAIL_CONTEXT")) throw std::runtime_error("failure injected by the test");
  auto context = build_application_context(std::move(bundle));
  // Checks run the service wherever a port is free, so the test build may be pointed at it.
  if (const char* origin = std::getenv("QLS_TEST_SERVICE_ORIGIN"); origin && *origin)
    context.page_settings["serviceOrigin"] = origin;
  return context;
#else
  return build_application_context(std::move(bundle));
#endif
}

#ifdef QLS_TEST_HOOKS
// Test build: QLS_TEST_CRASH_AT_ROTATION_STEP=N kills the program, as a crash would, just before the
// N-th file change of a password rotation (counted from its first staging file).
static void arm_rotation_crash() {
  const char* text = std::getenv("QLS_TEST_CRASH_AT_ROTATION_STEP");
  const int step = text ? std::atoi(text) : 0;
  if (step <= 0) return;
  local_store::set_fault_seam([step, seen = 0, armed = false](local_store::FileStep, const std::filesystem::path& path) mutable {
    if (!armed && path.string().ends_with(".rotation-new")) armed = true;
    if (armed && ++seen == step) std::raise(SIGKILL);
    return 0;
  });
}
#endif

void run() {
  keep_large_freed_blocks();
#ifdef QLS_TEST_HOOKS
  arm_rotation_crash();
#endif
  fw::Builder builder;
  builder.plugin(fw::file_access_plugin())
      .plugin(fw::dialog_plugin())
      .plugin(fw::default_handler_plugin())
      .plugin(fw::clipboard_plugin())
      .invoke_handler(dispatch_command);

  auto context = build_context_on_large_stack(qls_web_assets());

  auto built = builder.build(std::move(context));
  if (auto* error = std::get_if<fw::BuildError>(&built)) fail("error while running Quorrelstead desktop: " + error->message);
  auto application = std::move(std::get<std::unique_ptr<fw::Application>>(built));
  application->run([](fw::RunEvent) {});
}

}  // namespace qls::shell
