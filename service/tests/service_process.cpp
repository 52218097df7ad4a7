/*
 * Runs the service binary as a child process, talks to it over HTTP and builds the records that
 * tests need. ServiceProcess picks a data folder, forks, and reads the child's stdout until the
 * listening line gives the port; that sets origin, from which Api clients are built. The account
 * and vault fixtures go through Api, and an account must be registered before its token can create
 * or save a vault. Failed setup steps throw with the response body, while a plain Api call returns
 * its status for the test to judge.
 */
#include "service_process.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

TempDir::TempDir() {
  // mkdtemp replaces the trailing XXXXXX in place, so it is given the string's own writable
  // buffer.
  std::string pattern = (fs::temp_directory_path() / "qls-service-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error_code, a failed removal is reported there instead of being thrown out of the
  // destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

ServiceOptions options(std::vector<std::string> args, bool test_mode, std::string data_dir) {
  ServiceOptions result;
  result.args = std::move(args);
  result.test_mode = test_mode;
  result.data_dir = std::move(data_dir);
  return result;
}

ServiceProcess::ServiceProcess(ServiceOptions options) {
  if (options.data_dir.empty()) {
    own_dir_.emplace();
    data_dir = own_dir_->path() + "/data";
    log_path_ = own_dir_->path() + "/service.log";
  } else {
    data_dir = options.data_dir;
    // The log lies beside the given folder, and since it is opened for appending, a second service
    // on the same folder continues it.
    log_path_ = data_dir + ".log";
  }
  std::vector<std::string> args = {QLS_SERVICE_BINARY, "--port", "0", "--data-dir", data_dir};
  if (options.test_mode) args.push_back("--test-mode");
  args.insert(args.end(), options.args.begin(), options.args.end());

  int out[2];
  // Close-on-exec drops the original pipe ends in the child at execv; the copies dup2 makes do not
  // inherit the flag and stay open.
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], STDOUT_FILENO);
    int log = open(log_path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (log >= 0) dup2(log, STDERR_FILENO);
    std::vector<char *> argv;
    for (auto &arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only if execv fails. _exit skips the exit handlers and buffered output inherited
    // from the parent, which would otherwise run twice.
    _exit(127);
  }
  // While the parent held this end, a child that died early would not show as end of file, and the
  // wait would last the full 20 seconds.
  close(out[1]);
  std::string line;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd pfd{out[0], POLLIN, 0};
    // The 200 ms limit brings control back to the loop, so the deadline is checked even when the
    // child prints nothing.
    if (poll(&pfd, 1, 200) <= 0) continue;
    char buffer[256];
    ssize_t got = read(out[0], buffer, sizeof buffer);
    if (got <= 0) break;
    line.append(buffer, size_t(got));
  }
  close(out[0]);
  const std::string prefix = "listening on http://127.0.0.1:";
  if (line.rfind(prefix, 0) != 0) {
    // A constructor that throws never gets its destructor run, so the child is killed and reaped
    // here first.
    kill_hard();
    throw std::runtime_error("service did not start: " + line + log());
  }
  // stoi stops at the first non-digit, so "41873\n" gives 41873.
  port = std::stoi(line.substr(prefix.size()));
  origin = "http://127.0.0.1:" + std::to_string(port);
}

ServiceProcess::~ServiceProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    // own_dir_ is destroyed after this body, so waiting here keeps the folder in place until the
    // service has exited.
    waitpid(pid_, &status, 0);
  }
}

void ServiceProcess::kill_hard() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  // A reaped pid may be given to another process; -1 keeps the destructor from signalling it.
  pid_ = -1;
}

bool ServiceProcess::running() {
  if (pid_ <= 0) return false;
  int status = 0;
  // With WNOHANG, waitpid returns 0 at once while the child is still running.
  return waitpid(pid_, &status, WNOHANG) == 0;
}

std::string ServiceProcess::log() const {
  std::ifstream file(log_path_);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string Reply::header(const std::string &name) const {
  for (const auto &[key, value] : headers)
    if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
  return "";
}

Api::Api(const ServiceProcess &service, std::string token) : Api(service.origin, std::move(token)) {}

Api::Api(const std::string &origin, std::string token) : token(std::move(token)), http_(origin) {
  http_.set_read_timeout(30, 0);
}

Reply Api::send(const std::string &method, const std::string &path, const std::string &body,
                const std::string &content_type, const httplib::Headers &extra) {
  httplib::Request req;
  req.method = method;
  req.path = path;
  req.headers = extra;
  // An empty token sends no Authorization header at all, which is how tests make signed-out calls.
  if (!token.empty()) req.headers.emplace("Authorization", "Bearer " + token);
  if (!content_type.empty()) req.headers.emplace("Content-Type", content_type);
  req.body = body;
  auto result = http_.send(req);
  // The result is empty only when no response arrived; an HTTP error status comes back as an
  // ordinary Reply.
  if (!result) throw std::runtime_error("request failed: " + method + " " + path);
  return {result->status, result->body, result->headers};
}

Reply Api::get(const std::string &path, const httplib::Headers &extra) {
  return send("GET", path, "", "application/json", extra);
}
Reply Api::del(const std::string &path) { return send("DELETE", path, "", "application/json"); }
Reply Api::post(const std::string &path, const Json &body) {
  return send("POST", path, body.dump(), "application/json");
}
Reply Api::put(const std::string &path, const Json &body) {
  return send("PUT", path, body.dump(), "application/json");
}
Reply Api::patch(const std::string &path, const Json &body) {
  return send("PATCH", path, body.dump(), "application/json");
}

std::string random_b64(size_t bytes) {
  std::string raw(bytes, '\0');
  RAND_bytes(reinterpret_cast<unsigned char *>(raw.data()), int(bytes));
  // Base64 writes 4 characters per 3 bytes, rounded up, and EVP_EncodeBlock adds a zero byte: 16
  // bytes need 4 * 6 + 1 = 25, and the resize below trims that to 24.
  std::string out(4 * ((bytes + 2) / 3) + 1, '\0');
  int length = EVP_EncodeBlock(reinterpret_cast<unsigned char *>(out.data()),
                               reinterpret_cast<const unsigned char *>(raw.data()), int(bytes));
  out.resize(size_t(length));
  return out;
}

std::string sha256_hex_of(const std::string &bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned i = 0; i < length; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

Json key_record(const std::string &username, const std::string &auth_token) {
  return {{"username", username},
          {"argon2_salt", random_b64(16)},
          {"argon2_params", {{"m_cost", 65536}, {"t_cost", 3}, {"p_cost", 4}}},
          {"classical_public_key", random_b64(32)},
          {"pq_public_key", random_b64(1184)},
          {"classical_priv_encrypted", random_b64(60)},
          {"pq_priv_encrypted", random_b64(2428)},
          {"auth_token", auth_token}};
}

Json envelope() {
  return {{"eph_classical_public", random_b64(32)},
          {"eph_pq_ciphertext", random_b64(1088)},
          {"wrapped_dek", random_b64(60)}};
}

Account register_account(const ServiceProcess &service, const std::string &username) {
  Api api(service);
  std::string token = sha256_hex_of(username + "-password");
  Reply registered = api.post("/api/auth/register", key_record(username, token));
  if (registered.status != 201) throw std::runtime_error("register failed: " + registered.body);
  Reply login = api.post("/api/auth/login", {{"username", username}, {"auth_token", token}});
  if (login.status != 200) throw std::runtime_error("login failed: " + login.body);
  Json answer = login.json();
  return {username, token, answer["access_token"], answer["refresh_token"]};
}

std::string create_vault(Api &api) {
  Json body = envelope();
  body["title_encrypted"] = random_b64(40);
  Reply created = api.post("/api/mindmaps", body);
  if (created.status != 201) throw std::runtime_error("create vault failed: " + created.body);
  return created.json()["id"];
}

Json save_vault(Api &api, const std::string &vault_id, const std::string &bytes, const Json &env) {
  // The title goes into a copy, so the caller can use the same envelope again.
  Json record = env;
  record["title_encrypted"] = random_b64(40);
  Reply put = api.put("/api/mindmaps/" + vault_id, record);
  if (put.status != 200) throw std::runtime_error("put vault failed: " + put.body);
  Reply upload = api.send("POST", "/api/mindmaps/" + vault_id + "/upload", bytes,
                          "application/octet-stream");
  if (upload.status != 200) throw std::runtime_error("upload failed: " + upload.body);
  return upload.json();
}

Reply put_presigned(const std::string &upload_url, const std::string &bytes) {
  // upload_url is absolute: http://127.0.0.1:port/storage/...
  auto path_start = upload_url.find('/', upload_url.find("//") + 2);
  // The search began past "//", so this slash starts the path: what precedes it is the client's
  // origin, the rest the request path. The PUT carries no token.
  Api api(upload_url.substr(0, path_start), "");
  return api.send("PUT", upload_url.substr(path_start), bytes, "application/octet-stream");
}

size_t count_object_files(const std::string &data_dir) {
  size_t count = 0;
  // Files directly inside a folder named tmp are not counted. A missing objects folder makes the
  // iterator throw.
  for (const auto &entry : fs::recursive_directory_iterator(data_dir + "/objects"))
    if (entry.is_regular_file() && entry.path().parent_path().filename() != "tmp") ++count;
  return count;
}
