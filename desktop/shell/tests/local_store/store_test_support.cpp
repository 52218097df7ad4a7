/*
 * Gives tests a throwaway application and sends their requests through the shell's real
 * dispatcher. call and call_raw fill in a request with the fixture's window and application, and
 * run waits for the responder and parses the answer. The file helpers throw when they fail, so a
 * broken setup ends the test instead of misleading a later check.
 */
#include "store_test_support.hpp"

#include <algorithm>
#include <fstream>
#include <future>
#include <sstream>
#include <stdexcept>

#include <stdlib.h>
#include <sys/stat.h>

#include "dispatcher.hpp"

namespace qls::local_store::testing {

// The scripted answer is not used up: later calls get it again until the test changes it.
std::optional<fs::path> ScriptedDialogs::save_file(const fw::WindowRef* parent, const std::string& suggested_name,
                                                   const std::optional<fw::FileFilter>& filter) {
  ++shown;
  last_parent = parent;
  last_suggested_name = suggested_name;
  last_filter = filter;
  return save_answer;
}

// Leaves the suggested name and filter as the last save dialog set them.
std::optional<fs::path> ScriptedDialogs::pick_folder(const fw::WindowRef* parent) {
  ++shown;
  last_parent = parent;
  return folder_answer;
}

TemporaryStoreApp::TemporaryStoreApp() {
  // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the final name
  // is known only after the call.
  std::string pattern = (fs::temp_directory_path() / "qls-local-store-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  root_ = pattern;
  // Only the scratch folder is made here. The config and data folders are left for the store to
  // create, which lets a test check their modes.
  fs::create_directories(root_ / "scratch");
  const auto config = root_ / "config" / identifier_;
  const auto data = root_ / "data" / identifier_;
  // Filled by position, so the order must match the fields of AppPaths. The data folder serves for
  // two of them.
  paths_ = {config, data, data, root_ / "cache" / identifier_, data / "logs"};
}

TemporaryStoreApp::~TemporaryStoreApp() {
  // Taking an error code keeps the destructor from throwing when something cannot be removed.
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

std::ostream& operator<<(std::ostream& out, const CommandAnswer& answer) {
  return out << (answer.ok ? "ok " : "failed ") << answer.value.dump();
}

namespace {

CommandAnswer run(fw::InvokeRequest request) {
  std::promise<fw::Answer> promise;
  auto answer = promise.get_future();
  // The promise is captured by reference, so the answer must arrive before this function returns.
  // The wait in get() sees to that, but a command that does not answer would hang the test.
  request.responder = fw::Responder([&promise](fw::Answer given) { promise.set_value(std::move(given)); });
  // Nobody would fulfil the promise of an unclaimed command, so this throws instead of waiting.
  if (!shell::dispatch_command(request)) throw std::runtime_error("command not handled: " + request.command);
  const auto given = answer.get();
  // Failures are parsed too, so their text must be a JSON string.
  return {given.ok, json::parse(given.json_text)};
}

}  // namespace

CommandAnswer StoreTest::call(const std::string& command, json arguments) {
  fw::InvokeRequest request;
  request.command = command;
  request.body = std::move(arguments);
  request.window = window_;
  request.app = app_;
  return run(std::move(request));
}

// Sends the body as plain bytes, not JSON, with headers for what goes beside it.
CommandAnswer StoreTest::call_raw(const std::string& command, fw::Bytes body, fw::Headers headers) {
  fw::InvokeRequest request;
  request.command = command;
  request.body = std::move(body);
  request.headers = std::move(headers);
  request.window = window_;
  request.app = app_;
  return run(std::move(request));
}

std::string StoreTest::create_vault(const std::string& title, const std::string& wrapped_dek) {
  const auto answer = call("save_local_vault", {{"titleEncrypted", title},
                                                {"ephClassicalPublic", "Y2xhc3M="},
                                                {"ephPqCiphertext", "cHE="},
                                                {"wrappedDek", wrapped_dek}});
  // ASSERT macros do not work in a function that returns a value, so a failed answer throws.
  if (!answer.ok) throw std::runtime_error("save_local_vault failed: " + answer.value.dump());
  return answer.value.get<std::string>();
}

std::string read_text(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

void write_text(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

unsigned mode_of(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) throw std::runtime_error("cannot inspect " + path.string());
  // Keeps the set-id and sticky bits too, so a comparison with 0700 fails if one of them is set.
  return info.st_mode & 07777;
}

std::vector<std::string> folder_names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // Directory iteration has no fixed order, so the names are sorted to compare with a literal
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

// All values but the name and salt are fixed, so two calls with the same arguments compare equal.
// The golden profile file is checked against this record, so the two must change together.
json profile_json(const std::string& username, const std::string& salt) {
  return {{"username", username},
          {"argon2_salt", salt},
          {"argon2_params", {{"m_cost", 65536}, {"t_cost", 3}, {"p_cost", 4}}},
          {"classical_public_key", "Y3B1Yg=="},
          {"pq_public_key", "cHFwdWI="},
          {"classical_priv_encrypted", "Y3ByaXY="},
          {"pq_priv_encrypted", "cHFwcml2"},
          {"key_version", 1},
          {"created_at", "2024-05-01T10:00:00+00:00"}};
}

}  // namespace qls::local_store::testing
