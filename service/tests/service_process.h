#pragma once
// Test harness: runs the real quorrelstead-service on a free loopback port with its own data
// folder, plus a small JSON client and fixtures for accounts and vaults.
#include <httplib.h>
#include <sys/types.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

using Json = nlohmann::json;

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  const std::string &path() const { return path_; }

 private:
  std::string path_;
};

struct ServiceOptions {
  std::vector<std::string> args;  // beyond --port 0 --data-dir
  bool test_mode = true;
  std::string data_dir;           // empty: a fresh temporary folder
};

ServiceOptions options(std::vector<std::string> args, bool test_mode = true,
                       std::string data_dir = "");

class ServiceProcess {
 public:
  explicit ServiceProcess(ServiceOptions options = {});
  ~ServiceProcess();
  ServiceProcess(const ServiceProcess &) = delete;
  ServiceProcess &operator=(const ServiceProcess &) = delete;

  void kill_hard();  // SIGKILL, as a crash
  bool running();
  std::string log() const;  // what the service wrote to stderr

  int port = 0;
  std::string origin;
  std::string data_dir;

 private:
  std::optional<TempDir> own_dir_;
  std::string log_path_;
  pid_t pid_ = -1;
};

struct Reply {
  int status = 0;
  std::string body;
  httplib::Headers headers;
  Json json() const { return Json::parse(body, nullptr, false); }
  std::string header(const std::string &name) const;
};

// One client with an optional bearer token.
class Api {
 public:
  explicit Api(const ServiceProcess &service, std::string token = "");
  Api(const std::string &origin, std::string token);
  Reply get(const std::string &path, const httplib::Headers &extra = {});
  Reply del(const std::string &path);
  Reply post(const std::string &path, const Json &body);
  Reply put(const std::string &path, const Json &body);
  Reply patch(const std::string &path, const Json &body);
  Reply send(const std::string &method, const std::string &path, const std::string &body,
             const std::string &content_type, const httplib::Headers &extra = {});
  std::string token;

 private:
  httplib::Client http_;
};

std::string random_b64(size_t bytes);
std::string sha256_hex_of(const std::string &bytes);

// The account key record a page registers with (random values of the right sizes).
Json key_record(const std::string &username, const std::string &auth_token);
Json envelope();

struct Account {
  std::string username, auth_token, access_token, refresh_token;
};
Account register_account(const ServiceProcess &service, const std::string &username);
std::string create_vault(Api &api);
// PUTs a new record envelope and uploads `bytes`; answers the upload's JSON.
Json save_vault(Api &api, const std::string &vault_id, const std::string &bytes, const Json &env);

// Runs the three-step upload of a file (init answer, presigned PUT, completion path).
Reply put_presigned(const std::string &upload_url, const std::string &bytes);
size_t count_object_files(const std::string &data_dir);
