/*
 * Saves one feedback message as a folder holding its JSON record and attachments. Everything is
 * first written to a staging folder, and the final rename makes it visible under its id. A failure
 * on the way removes the staging folder and reaches the caller as an exception.
 */
#include "feedback_store.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "crypto.h"

namespace fs = std::filesystem;

namespace {

void write_file(const fs::path &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  // Flushing first brings buffered write errors into the stream state; the destructor would
  // swallow them.
  out.flush();
  if (!out) throw std::runtime_error("could not write " + path.string());
}

void put_optional(nlohmann::json &record, const char *key, const std::optional<std::string> &value) {
  if (value) record[key] = *value;
}

}  // namespace

std::string store_feedback(const std::string &data_dir, const FeedbackMessage &message,
                           const std::string &received_at) {
  const fs::path root = fs::path(data_dir) / "feedback";
  fs::create_directories(root);
  ::chmod(root.c_str(), 0700);
  const std::string id = new_uuid();
  // Staging sits beside the target, so the rename stays within one directory.
  const fs::path staging = root / ("tmp-" + id);
  try {
    fs::create_directory(staging);
    nlohmann::json record = {{"id", id}, {"received_at", received_at}, {"message", message.message}};
    put_optional(record, "subject", message.subject);
    put_optional(record, "name", message.name);
    put_optional(record, "email", message.email);
    put_optional(record, "page_url", message.page_url);
    put_optional(record, "account_id", message.account_id);
    nlohmann::json files = nlohmann::json::array();
    for (size_t i = 0; i < message.files.size(); ++i) {
      const auto &file = message.files[i];
      const std::string stored_as = "file-" + std::to_string(i + 1);
      write_file(staging / stored_as, file.content);
      files.push_back({{"name", file.name},
                       {"content_type", file.content_type},
                       {"size_bytes", file.content.size()},
                       {"stored_as", stored_as}});
    }
    record["files"] = files;
    // By default dump throws on invalid UTF-8; with replace, bad bytes from the sender become
    // replacement characters.
    write_file(staging / "message.json", record.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
    fs::rename(staging, root / id);
  } catch (...) {
    // The error_code overload keeps a failed cleanup from hiding the original exception.
    std::error_code ignored;
    fs::remove_all(staging, ignored);
    throw;
  }
  return id;
}
