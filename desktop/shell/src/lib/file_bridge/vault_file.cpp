/*
 * Moves single vaults between the user's store and standalone files. Export looks up the index
 * entry under the store lock, turns it into JSON and writes length, JSON and blob in one atomic
 * write. Import goes the other way: it reads and parses the file before taking the lock, gives the
 * entry a new id and new times, then writes the index and lastly the blob. Both prepare the user's
 * folder before locking, and a failed step returns its error at once.
 */
#include "file_bridge/vault_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "local_store/atomic_write.hpp"
#include "local_store/file_ops.hpp"
#include "local_store/record_json.hpp"
#include "local_store/store_index.hpp"
#include "local_store/timestamp.hpp"
#include "local_store/uuid.hpp"

namespace qls::file_bridge {
namespace {

namespace fs = std::filesystem;
using local_store::EntryKind;
using local_store::LocalVaultMeta;
using local_store::StoreError;

constexpr std::size_t length_field_bytes = 4;

StoreStatus require_absolute(const std::string& path) {
  if (!fs::path(path).is_absolute()) return StoreError::io("path must be absolute");
  return local_store::done();
}

StoreError not_a_regular_file(const fs::path& path) { return StoreError::io(path.string() + " is not a regular file"); }

// Shifts give the same byte order on any host: 300 (0x12C) becomes 2C 01 00 00.
std::string length_field(std::uint32_t length) {
  std::string bytes(length_field_bytes, '\0');
  for (std::size_t index = 0; index < length_field_bytes; ++index) {
    bytes[index] = static_cast<char>((length >> (8 * index)) & 0xFF);
  }
  return bytes;
}

// The caller must pass at least four bytes, as the size is not checked here.
std::uint32_t read_length_field(const std::string& bytes) {
  std::uint32_t length = 0;
  for (std::size_t index = 0; index < length_field_bytes; ++index) {
    // Going through unsigned char keeps a byte such as 0xFF from sign-extending into the higher
    // bits where char is signed.
    length |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[index])) << (8 * index);
  }
  return length;
}

// Reads a regular file of at most the import limit without following a link
// and without blocking on a pipe or device.
StoreResult<std::string> read_import_source(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // O_NOFOLLOW makes open fail with ELOOP when the last part of the path is a symbolic link.
    if (errno == ELOOP) return not_a_regular_file(path);
    return StoreError::system("cannot open", path, errno);
  }
  struct stat info {};
  const bool inspected = ::fstat(fd, &info) == 0;
  // Saved before close, which may overwrite errno.
  const int inspect_error = errno;
  ::close(fd);
  if (!inspected) return StoreError::system("cannot inspect", path, inspect_error);
  if (!S_ISREG(info.st_mode)) return not_a_regular_file(path);
  if (static_cast<std::uint64_t>(info.st_size) > max_vault_file_bytes) return StoreError::io("file too large");
  auto content = local_store::read_file(path);
  // Checked again on the bytes actually read, since the file can grow after fstat.
  if (content && content.value().size() > max_vault_file_bytes) return StoreError::io("file too large");
  return content;
}

}  // namespace

StoreStatus export_vault_file(const StoreFolders& folders, const std::string& id, const std::string& dest_path) {
  if (auto absolute = require_absolute(dest_path); !absolute) return absolute;
  const fs::path destination(dest_path);
  // entry_kind does not follow a final link, so a link here is refused even when it points to a
  // regular file.
  const auto existing = local_store::entry_kind(destination);
  if (existing != EntryKind::missing && existing != EntryKind::regular) return not_a_regular_file(destination);

  auto folder = local_store::prepare_user_folder(folders);
  if (!folder) return folder.error();
  // The lock object lives until return, so the entry and its blob are read under the same lock.
  const auto lock = local_store::lock_store_after_recovery(folders);
  auto entries = local_store::read_index(folder.value());
  if (!entries) return entries.error();
  const auto entry = std::find_if(entries.value().begin(), entries.value().end(),
                                  [&](const LocalVaultMeta& meta) { return meta.id == id; });
  // The id must be in the index and also pass validate_username before blob_path uses it; either
  // failure gives the same not-found answer.
  if (entry == entries.value().end() || !local_store::validate_username(id)) {
    return StoreError::not_found("vault " + id);
  }
  auto header = local_store::compact_vault_meta(*entry);
  if (!header) return header.error();

  std::string blob;
  const auto blob_path = folder.value().blob_path(id);
  // A vault without a blob file is exported as length and header alone, and import accepts such a
  // file.
  if (local_store::entry_exists(blob_path)) {
    auto stored = local_store::read_file(blob_path);
    if (!stored) return stored.error();
    blob = std::move(stored.value());
  }
  auto file = length_field(static_cast<std::uint32_t>(header.value().size()));
  file.append(header.value()).append(blob);
  return local_store::write_atomic(destination, file);
}

StoreResult<std::string> import_vault_file(const StoreFolders& folders, const std::string& src_path) {
  if (auto absolute = require_absolute(src_path); !absolute) return absolute.error();
  auto folder = local_store::prepare_user_folder(folders);
  if (!folder) return folder.error();

  auto file = read_import_source(src_path);
  if (!file) return file.error();
  const auto& bytes = file.value();
  if (bytes.size() < length_field_bytes) return StoreError::io("file too small");
  // Held in 64 bits so that adding the four length bytes below cannot wrap, even for 0xFFFFFFFF.
  const std::uint64_t header_length = read_length_field(bytes);
  // A header length of 10 needs at least 14 bytes; exactly 14 means an empty blob.
  if (bytes.size() < length_field_bytes + header_length) return StoreError::io("truncated file");
  const auto header_end = length_field_bytes + static_cast<std::size_t>(header_length);
  auto header = local_store::parse_vault_meta(std::string_view(bytes).substr(length_field_bytes, header_length));
  if (!header) return header.error();

  auto entry = std::move(header.value());
  // A fresh id makes each import a separate vault, so importing one file twice adds two entries.
  entry.id = local_store::new_uuid_v4();
  entry.created_at = local_store::timestamp_now();
  entry.updated_at = entry.created_at;
  entry.vault_color.reset();
  // The tag covers the id, so one computed for the old id says nothing about this entry.
  entry.entry_mac.reset();

  // Taken only now, so a bad file is refused without locking. The index must be read inside the
  // lock, or an entry added in between would be lost on writing.
  const auto lock = local_store::lock_store_after_recovery(folders);
  auto entries = local_store::read_index(folder.value());
  if (!entries) return entries.error();
  // Copied rather than moved, because entry.id is still needed for the blob path and the answer.
  entries.value().push_back(entry);
  if (auto written = local_store::write_index(folder.value(), std::move(entries.value())); !written) {
    return written.error();
  }
  const auto blob = std::string_view(bytes).substr(header_end);
  if (!blob.empty()) {
    if (auto written = local_store::write_atomic(folder.value().current_blob_path(entry.id), blob); !written) {
      return written.error();
    }
  }
  return entry.id;
}

}  // namespace qls::file_bridge
