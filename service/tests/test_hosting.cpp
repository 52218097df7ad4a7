// Hosting and the front: the web build with its caching rules and fallback, CORS for the
// desktop's origin, and the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "service_process.h"

namespace {

void write_file(const std::string &path, const std::string &text) {
  // The parent folders are made first because ofstream does not create them. The stream is a
  // temporary, so the file is flushed and closed before the function returns.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << text;
}

}  // namespace

TEST(Hosting, WebBuildWithCachingRulesAndFallback) {
  // Declared before the service so that it is destroyed after it; the folder outlives the process
  // that serves from it.
  TempDir web;
  write_file(web.path() + "/index.html", "<!doctype html><title>app</title>");
  write_file(web.path() + "/assets/app-1a2b.js", "console.log(1)");
  write_file(web.path() + "/sw.js", "self.x=1");
  write_file(web.path() + "/TERMS.md", "# Terms");
  write_file(web.path() + "/_headers",
             "# comment\n/assets/*\n  Cache-Control: public, max-age=31536000, immutable\n\n"
             "/\n  Cache-Control: public, max-age=0, must-revalidate\n"
             "/sw.js\n  Cache-Control: public, max-age=0, must-revalidate\n"
             "/*.md\n  Cache-Control: public, max-age=3600, stale-while-revalidate=86400\n");
  // A link that leads out of the web root. The request for it below must get the app page, not the
  // content of the linked file.
  std::filesystem::create_symlink("/etc/hostname", web.path() + "/escape.txt");
  ServiceProcess service(options({"--web-root", web.path()}));
  Api api(service);

  struct Case {
    std::string path;
    int status;
    std::string body_start, cache_control, content_type;
  };
  // An empty cache_control means the header is absent. Rules are matched against the requested
  // path, not the file that answers: "/vaults/123" returns index.html but does not get the rule
  // for "/". A missing asset is a 404 with no-store, because the app page cached as immutable
  // under a script's name would break later loads. The rules file is not served either, and the
  // "%2e%2e" path decodes to a climb out of the root.
  Case cases[] = {
      {"/", 200, "<!doctype", "public, max-age=0, must-revalidate", "text/html; charset=utf-8"},
      {"/vaults/123", 200, "<!doctype", "", "text/html; charset=utf-8"},
      {"/shared/abc", 200, "<!doctype", "", "text/html; charset=utf-8"},
      {"/p/xyz", 200, "<!doctype", "", "text/html; charset=utf-8"},
      {"/assets/app-1a2b.js", 200, "console", "public, max-age=31536000, immutable", "text/javascript; charset=utf-8"},
      {"/assets/missing.js", 404, "Not found", "no-store", "text/plain; charset=utf-8"},
      {"/sw.js", 200, "self", "public, max-age=0, must-revalidate", "text/javascript; charset=utf-8"},
      {"/TERMS.md", 200, "# Terms", "public, max-age=3600, stale-while-revalidate=86400", "text/markdown; charset=utf-8"},
      {"/_headers", 200, "<!doctype", "", "text/html; charset=utf-8"},
      {"/escape.txt", 200, "<!doctype", "", "text/html; charset=utf-8"},
      {"/%2e%2e/%2e%2e/etc/passwd", 200, "<!doctype", "", "text/html; charset=utf-8"},
  };
  for (const auto &c : cases) {
    Reply reply = api.get(c.path);
    EXPECT_EQ(reply.status, c.status) << c.path;
    // rfind with position 0 only tries the start of the body, so this is a prefix check.
    EXPECT_EQ(reply.body.rfind(c.body_start, 0), 0u) << c.path << ": " << reply.body.substr(0, 40);
    EXPECT_EQ(reply.header("Cache-Control"), c.cache_control) << c.path;
    EXPECT_EQ(reply.header("Content-Type"), c.content_type) << c.path;
  }
  // Service paths never fall back to the app.
  for (std::string path : {"/api/unknown", "/share/nope", "/publish/nope", "/storage/nope"}) {
    Reply reply = api.get(path);
    // Storage answers 403 since the request carries no signature, whether or not the key exists;
    // the other paths are plain 404s.
    EXPECT_EQ(reply.status, path == "/storage/nope" ? 403 : 404) << path;
    EXPECT_TRUE(reply.json().is_object()) << path;
  }
  EXPECT_EQ(api.get("/api/health").json(), Json({{"status", "ok"}}));
}

// The app's pages (and the worker scripts they start) are cross-origin isolated so that key
// derivation can share memory with its workers; public maps and shares stay embeddable, and what
// the service itself answers (API, presigned storage) carries neither header.
TEST(Hosting, IsolationHeadersByRouteFamily) {
  TempDir web;
  write_file(web.path() + "/index.html", "<!doctype html><title>app</title>");
  write_file(web.path() + "/assets/laneWorker-1a2b.js", "self.onmessage=null");
  // The rules come from the file the build points to and not from text written here, so a change
  // to those rules is tested by this case.
  std::filesystem::copy_file(QLS_WEB_HEADER_RULES, web.path() + "/_headers");
  ServiceProcess service(options({"--web-root", web.path()}));
  Api api(service);

  struct Case {
    std::string path, opener, embedder;
  };
  const std::string isolated_opener = "same-origin", isolated_embedder = "credentialless";
  // "unsafe-none" is the browser default stated outright: it has to override the isolating values
  // for the embeddable routes. The empty strings at the end mean that no header is sent at all.
  Case cases[] = {
      {"/", isolated_opener, isolated_embedder},
      {"/login", isolated_opener, isolated_embedder},
      {"/vaults/abc", isolated_opener, isolated_embedder},
      {"/auth/callback", isolated_opener, isolated_embedder},
      {"/sso/finish", isolated_opener, isolated_embedder},
      {"/assets/laneWorker-1a2b.js", isolated_opener, isolated_embedder},
      {"/p/xyz", "unsafe-none", "unsafe-none"},
      {"/embed/xyz", "unsafe-none", "unsafe-none"},
      {"/shared/abc", "unsafe-none", "unsafe-none"},
      {"/api/health", "", ""},
      {"/storage/some-key", "", ""},
  };
  for (const auto &c : cases) {
    Reply reply = api.get(c.path);
    EXPECT_EQ(reply.header("Cross-Origin-Opener-Policy"), c.opener) << c.path;
    EXPECT_EQ(reply.header("Cross-Origin-Embedder-Policy"), c.embedder) << c.path;
    // A later rule replaces the earlier value instead of adding a second, contradicting one.
    EXPECT_LE(reply.headers.count("Cross-Origin-Embedder-Policy"), 1u) << c.path;
    // Counting is needed because header() returns a single value and would hide a duplicate.
    EXPECT_LE(reply.headers.count("Cross-Origin-Opener-Policy"), 1u) << c.path;
  }
  // Caching rules still apply beside them.
  EXPECT_EQ(api.get("/assets/laneWorker-1a2b.js").header("Cache-Control"), "public, max-age=31536000, immutable");
  EXPECT_EQ(api.get("/p/xyz").header("Content-Type"), "text/html; charset=utf-8");
}

TEST(Hosting, CorsForConfiguredOrigins) {
  ServiceProcess service(options({"--allowed-origin", "quorrelstead://localhost", "--allowed-origin",
                                  "http://127.0.0.1:5274"}));
  Api api(service);
  // Sends what a browser asks before a cross-origin PUT with a bearer token and a JSON body.
  auto preflight = [&](const std::string &origin, const std::string &path) {
    return api.send("OPTIONS", path, "", "",
                    {{"Origin", origin}, {"Access-Control-Request-Method", "PUT"},
                     {"Access-Control-Request-Headers", "authorization, content-type"}});
  };
  Reply allowed = preflight("quorrelstead://localhost", "/api/mindmaps/abc");
  EXPECT_EQ(allowed.status, 204);
  EXPECT_EQ(allowed.header("Access-Control-Allow-Origin"), "quorrelstead://localhost");
  // The allowed origin is echoed per request, so a shared cache must keep the answers for
  // different origins apart.
  EXPECT_EQ(allowed.header("Vary"), "Origin");
  EXPECT_NE(allowed.header("Access-Control-Allow-Methods").find("PATCH"), std::string::npos);
  EXPECT_EQ(allowed.header("Access-Control-Allow-Headers"), "Authorization, Content-Type");
  EXPECT_FALSE(allowed.header("Access-Control-Max-Age").empty());
  EXPECT_EQ(allowed.header("Access-Control-Allow-Credentials"), "");

  EXPECT_EQ(preflight("https://evil.example", "/api/mindmaps").header("Access-Control-Allow-Origin"), "");
  // Storage accepts any origin because its permission lies in the presigned URL itself, whereas
  // the API names only the configured origins.
  EXPECT_EQ(preflight("https://evil.example", "/storage/key").header("Access-Control-Allow-Origin"), "*");

  // Error answers carry the header too, or the page would see a network error.
  Reply error = api.get("/api/mindmaps", {{"Origin", "http://127.0.0.1:5274"}});
  EXPECT_EQ(error.status, 401);
  EXPECT_EQ(error.header("Access-Control-Allow-Origin"), "http://127.0.0.1:5274");
  // A bodiless GET or DELETE that names a JSON content type is accepted.
  EXPECT_EQ(api.send("GET", "/api/health", "", "application/json").status, 200);
}

TEST(Hosting, HelpListsTheSettings) {
  std::string command = std::string(QLS_SERVICE_BINARY) + " --help";
  FILE *pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string text;
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  // pclose returns the exit status, so zero means that asking for help counts as success.
  EXPECT_EQ(pclose(pipe), 0);
  for (const char *flag : {"--port", "--host", "--data-dir", "--web-root", "--allowed-origin",
                           "--access-token-ttl", "--refresh-token-ttl", "--test-mode"})
    EXPECT_NE(text.find(flag), std::string::npos) << flag;
  // Test mode must refuse to listen on all interfaces, as its hooks need no session. If the
  // service did start, system() would block here instead of returning.
  EXPECT_NE(system((std::string(QLS_SERVICE_BINARY) + " --test-mode --host 0.0.0.0 2>/dev/null").c_str()), 0);
}
