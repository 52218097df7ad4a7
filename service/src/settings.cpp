/*
 * Turns the command line into a Settings value, or into a message and an exit code. parse_settings
 * builds a table from option name to a small setter that checks the text and writes one field,
 * then walks the arguments and stops at the first one it cannot accept. The result tells the
 * outcomes apart: settings with code 0 to run, no settings with code 0 for the help text, no
 * settings with code 2 for a mistake. Environment variables matter only for the data directory,
 * and only when no option named it.
 */
#include "settings.h"

#include "encoding.h"

#include <cstdlib>
#include <functional>
#include <map>

namespace {

// A variable that is set but empty counts as unset. Without either one the result is a relative
// path, so it depends on the directory the service is started from.
std::string default_data_dir() {
  if (const char *xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::string(xdg) + "/quorrelstead-service";
  if (const char *home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/quorrelstead-service";
  return "quorrelstead-service-data";
}

// Accepts the text only if strtoll reads it to the end and the value lies within min and max, both
// inclusive: "80x" stops at the x and is refused. A number too large for long long is clamped to
// its limit, which is far above the largest max used here, 1ll << 40.
std::optional<int64_t> parse_integer(const std::string &text, int64_t min, int64_t max) {
  // strtoll turns an empty text into 0 with nothing left over, so "--port=" would otherwise pass
  // as port 0.
  if (text.empty()) return std::nullopt;
  char *end = nullptr;
  long long value = std::strtoll(text.c_str(), &end, 10);
  if (*end != '\0' || value < min || value > max) return std::nullopt;
  return value;
}

}  // namespace

// The defaults here are plain text, not read from Settings, so both must change together.
std::string settings_help() {
  return R"(Usage: quorrelstead-service [options]

The local Quorrelstead vault service: the JSON API under /api, the public /share/ and /publish/
documents, presigned storage addresses under /storage/, and (with --web-root) the web build.

Options:
  --host HOST                 address to listen on (default 127.0.0.1)
  --port N                    port to listen on; 0 picks a free port (default 8787)
  --data-dir DIR              database and stored objects
                              (default $XDG_DATA_HOME/quorrelstead-service or
                              ~/.local/share/quorrelstead-service)
  --web-root DIR              serve this web build (frontend_app/dist) with its _headers rules and
                              the index.html fallback (default: not served)
  --allowed-origin ORIGIN     page origin allowed to call /api across origins; repeatable; the first
                              use replaces the defaults quorrelstead://localhost and
                              http://127.0.0.1:5274
  --public-origin ORIGIN      origin written into presigned addresses (default: this service's own
                              http://HOST:PORT)
  --web-origin ORIGIN         origin of the web app in share, publish and embed links
                              (default: the public origin)
  --access-token-ttl SECONDS  lifetime of access tokens (default 900)
  --refresh-token-ttl SECONDS lifetime of refresh tokens (default 2592000, 30 days)
  --presigned-ttl SECONDS     lifetime of presigned storage addresses (default 900)
  --max-object-bytes N        largest blob or file upload (default 104857600)
  --max-json-bytes N          largest JSON request body (default 16777216)
  --threads N                 worker threads (default 64)
  --support-classical-public-key B64
                              the support team's X25519 public key (32 bytes, Base64)
  --support-pq-public-key B64 the support team's ML-KEM-768 public key (1184 bytes, Base64);
                              without both keys support messaging answers "not configured"
  --test-mode                 enable the /__test/ endpoints (loopback hosts only)
  --quiet                     no request log on stderr
  --help                      show this text
)";
}

bool is_loopback_host(const std::string &host) {
  return host == "127.0.0.1" || host == "::1" || host == "localhost" ||
         host.rfind("127.", 0) == 0;
}

SettingsResult parse_settings(int argc, char **argv) {
  Settings settings;
  bool origins_given = false;
  SettingsResult failure;
  failure.exit_code = 2;

  using Apply = std::function<bool(const std::string &)>;
  // The setter keeps a reference to the field, so it must not outlive the settings object. The
  // range is checked before the cast, so every max in the table has to fit its field's type.
  auto integer = [](auto &target, int64_t min, int64_t max) -> Apply {
    return [&target, min, max](const std::string &value) {
      auto parsed = parse_integer(value, min, max);
      if (!parsed) return false;
      target = static_cast<std::remove_reference_t<decltype(target)>>(*parsed);
      return true;
    };
  };
  auto text = [](std::string &target) -> Apply {
    return [&target](const std::string &value) {
      if (value.empty()) return false;
      target = value;
      return true;
    };
  };
  auto origin = [](std::string &target) -> Apply {
    return [&target](const std::string &value) {
      if (value.rfind("http://", 0) != 0 && value.rfind("https://", 0) != 0) return false;
      target = value;
      while (!target.empty() && target.back() == '/') target.pop_back();
      return true;
    };
  };
  // Decodes only to check the length in bytes; the Base64 text itself is what gets stored.
  auto public_key = [](std::string &target, size_t length) -> Apply {
    return [&target, length](const std::string &value) {
      auto bytes = base64_decode(value);
      if (!bytes || bytes->size() != length) return false;
      target = value;
      return true;
    };
  };
  // Options that take a value. A new one needs an entry here and a line in settings_help; flags
  // without a value are handled in the loop.
  const std::map<std::string, Apply> with_value = {
      {"--host", text(settings.host)},
      {"--port", integer(settings.port, 0, 65535)},
      {"--data-dir", text(settings.data_dir)},
      {"--web-root", text(settings.web_root)},
      {"--allowed-origin",
       [&](const std::string &value) {
         if (value.empty()) return false;
         // Only the first use drops the defaults: two uses leave just those two origins.
         if (!origins_given) settings.allowed_origins.clear();
         origins_given = true;
         settings.allowed_origins.push_back(value);
         return true;
       }},
      {"--public-origin", origin(settings.public_origin)},
      {"--web-origin", origin(settings.web_origin)},
      {"--access-token-ttl", integer(settings.access_token_ttl_seconds, 1, 365 * 24 * 3600)},
      {"--refresh-token-ttl", integer(settings.refresh_token_ttl_seconds, 1, 3650ll * 24 * 3600)},
      {"--presigned-ttl", integer(settings.presigned_ttl_seconds, 1, 7 * 24 * 3600)},
      {"--max-object-bytes", integer(settings.max_object_bytes, 1, 1ll << 40)},
      {"--max-json-bytes", integer(settings.max_json_bytes, 1024, 1ll << 32)},
      {"--threads", integer(settings.threads, 2, 1024)},
      {"--support-classical-public-key", public_key(settings.support_classical_public_key, 32)},
      {"--support-pq-public-key", public_key(settings.support_pq_public_key, 1184)},
  };

  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::optional<std::string> inline_value;
    // Splits at the first equals sign, so a value may contain more of them: "--data-dir=a=b" gives
    // "a=b".
    if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      inline_value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
    }
    if (arg == "--help" || arg == "-h") return {std::nullopt, settings_help(), 0};
    if (arg == "--test-mode") {
      settings.test_mode = true;
      continue;
    }
    if (arg == "--quiet") {
      settings.quiet = true;
      continue;
    }
    auto found = with_value.find(arg);
    if (found == with_value.end()) {
      failure.message = "unknown option " + arg + "\n\n" + settings_help();
      return failure;
    }
    std::string value;
    if (inline_value) {
      value = *inline_value;
    } else if (i + 1 < argc) {
      // Advancing i consumes the value, so the loop does not read it as an option; "--port -1"
      // thus fails the range check.
      value = argv[++i];
    } else {
      failure.message = "option " + arg + " needs a value";
      return failure;
    }
    if (!found->second(value)) {
      failure.message = "invalid value for " + arg + ": " + value;
      return failure;
    }
  }
  // Checked after the loop, so --host may come before or after --test-mode.
  if (settings.test_mode && !is_loopback_host(settings.host)) {
    failure.message = "--test-mode is only allowed on a loopback host";
    return failure;
  }
  // The setter refuses empty values, so an empty data_dir here means that the option was not
  // given.
  if (settings.data_dir.empty()) settings.data_dir = default_data_dir();
  return {settings, "", 0};
}
