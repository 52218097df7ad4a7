#pragma once
// Command-line settings of the service, with the defaults `make run` relies on.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Settings {
  std::string host = "127.0.0.1";
  int port = 8787;
  std::string data_dir;  // empty until parsed: defaults to the user's data folder
  std::string web_root;  // empty: the web build is not served
  std::vector<std::string> allowed_origins = {"quorrelstead://localhost", "http://127.0.0.1:5274"};
  // Absolute origin put in front of presigned storage addresses; empty: this service's address.
  std::string public_origin;
  // Origin of the web app used in share, publish and embed links; empty: the public origin.
  std::string web_origin;
  int64_t access_token_ttl_seconds = 900;
  int64_t refresh_token_ttl_seconds = 30 * 24 * 3600;
  int64_t presigned_ttl_seconds = 900;
  uint64_t max_object_bytes = 100ull * 1024 * 1024;
  uint64_t max_json_bytes = 16ull * 1024 * 1024;
  // Form bodies: three 5 MiB files with their text fields and part headers.
  uint64_t max_form_bytes = 16ull * 1024 * 1024;
  int threads = 64;
  bool test_mode = false;
  bool quiet = false;  // no request log
};

struct SettingsResult {
  std::optional<Settings> settings;  // absent: print `message` and exit with `exit_code`
  std::string message;
  int exit_code = 0;
};

SettingsResult parse_settings(int argc, char **argv);
std::string settings_help();
bool is_loopback_host(const std::string &host);
