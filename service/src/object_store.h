#pragma once
// Object bytes on disk. Every object version is its own file, named by a UUID that this service
// makes (never by an id from a request). A write goes to a temporary file whose data is synced, renamed
// into place and made durable by syncing the folder, so an acknowledged upload survives a crash.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

struct StoredFile {
  std::string name;
  int64_t size = 0;
  std::string sha256_hex;
};

// A stored object mapped read-only; it stays readable while mapped, even if its file is removed.
class MappedObject {
 public:
  MappedObject(const char *data, size_t size) : data_(data), size_(size) {}
  ~MappedObject();
  MappedObject(const MappedObject &) = delete;
  MappedObject &operator=(const MappedObject &) = delete;
  const char *data() const { return data_; }
  size_t size() const { return size_; }

 private:
  const char *data_;
  size_t size_;
};

// Hands each piece of an object's bytes to `sink` as it arrives; answers false when the bytes
// could not all be had (the write is then abandoned).
using ByteSource = std::function<bool(const std::function<void(std::string_view)> &sink)>;

class ObjectStore {
 public:
  explicit ObjectStore(std::string root);

  StoredFile write(std::string_view bytes);
  // Writes and hashes the pieces as they come, so a large upload is never held in memory whole.
  // Throws when the source fails, leaving nothing behind.
  StoredFile write_from(const ByteSource &source);
  std::optional<std::string> read(const std::string &name) const;
  // For answering downloads without copying the bytes into memory first.
  std::shared_ptr<const MappedObject> map(const std::string &name) const;
  // A second name for the same bytes (a hard link, else a durable copy).
  std::string duplicate(const std::string &name);
  void remove(const std::string &name) noexcept;
  // Removes temporary files and files that no record names (left by a crash between writing a
  // file and committing its record, or between a commit and the file's removal).
  size_t sweep(const std::set<std::string> &referenced);

 private:
  std::string path_of(const std::string &name) const;
  std::string folder_of(const std::string &name) const;
  void ensure_folder(const std::string &folder);
  int create_temp(const std::string &temp) const;
  // Creates a temporary file, lets `fill` write and sync it and fill in its size and hash, then
  // renames it into place durably. Nothing is left behind when `fill` throws.
  StoredFile write_synced(const std::function<void(int fd, const std::string &temp, StoredFile &stored)> &fill);
  std::string root_;
  std::string tmp_;
};
