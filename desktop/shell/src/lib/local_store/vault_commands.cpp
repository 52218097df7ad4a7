/*
 * Carries out the vault commands on the active user's index and blob files. Commands that only
 * need the index go through read_locked_index, which prepares the folder, takes the store lock,
 * lets recovery finish and reads the entries; the lock lives in the returned LockedIndex and
 * covers a following write_index. Saving a blob and the storage summary do their file work first
 * and take the lock for the index part. Ids from callers pass validate_username before they are
 * used to build a blob path. Errors are returned at the first step that fails.
 */
#include "local_store/vault_commands.hpp"

#include <algorithm>
#include <cerrno>
#include <limits>

#include <sys/stat.h>

#include "local_store/atomic_write.hpp"
#include "local_store/entry_tags.hpp"
#include "local_store/file_ops.hpp"
#include "local_store/store_index.hpp"
#include "local_store/timestamp.hpp"
#include "local_store/uuid.hpp"

namespace qls::local_store {
namespace {

constexpr std::uint32_t new_vault_max_versions = 50;

StoreError unknown_vault(const std::string& id) { return StoreError::not_found("vault " + id); }

std::vector<LocalVaultMeta>::iterator find_entry(std::vector<LocalVaultMeta>& entries, const std::string& id) {
  return std::find_if(entries.begin(), entries.end(), [&](const auto& meta) { return meta.id == id; });
}

// Fields that are absent from the update leave the entry as it was. Of the fields handled here,
// only a new title or a new wrapped_dek moves updated_at; changing the note, the modes or the
// version limit does not.
void apply_update(LocalVaultMeta& entry, const VaultMetaUpdate& update) {
  // The store keeps no colour: `update.vault_color` is read and dropped.
  if (update.vault_note_encrypted) entry.vault_note_encrypted = update.vault_note_encrypted;
  if (update.vault_sharing_mode) entry.vault_sharing_mode = *update.vault_sharing_mode;
  if (update.vault_encryption_mode) entry.vault_encryption_mode = *update.vault_encryption_mode;
  // A limit of 0 is raised to 1, so an update cannot store a limit of no versions.
  if (update.max_versions) entry.max_versions = std::max<std::uint32_t>(*update.max_versions, 1);
  if (update.title_encrypted) {
    entry.title_encrypted = *update.title_encrypted;
    entry.updated_at = timestamp_now();
  }
  if (update.eph_classical_public) entry.eph_classical_public = *update.eph_classical_public;
  if (update.eph_pq_ciphertext) entry.eph_pq_ciphertext = *update.eph_pq_ciphertext;
  if (update.wrapped_dek) {
    entry.wrapped_dek = *update.wrapped_dek;
    entry.updated_at = timestamp_now();
  }
}

std::uint64_t saturating_add(std::uint64_t left, std::uint64_t right) {
  // Comparing with the room left avoids the wrap-around that adding first would cause: with 5 left
  // below the maximum, adding 10 gives the maximum.
  return right > std::numeric_limits<std::uint64_t>::max() - left ? std::numeric_limits<std::uint64_t>::max()
                                                                   : left + right;
}

// Bytes of the files below `path`: files by their length, folders
// recursively, links and other entries nothing; a missing path counts 0.
StoreResult<std::uint64_t> directory_size(const fs::path& path) {
  // The kind decides before anything is opened. Links fall to the default case and count 0, so the
  // recursion cannot leave the folder or run in a circle through one.
  switch (entry_kind(path)) {
    case EntryKind::missing:
      return std::uint64_t{0};
    case EntryKind::regular: {
      std::error_code error;
      const auto size = fs::file_size(path, error);
      if (error) return StoreError::system("cannot measure", path, error.value());
      return static_cast<std::uint64_t>(size);
    }
    case EntryKind::folder:
      break;
    default:
      return std::uint64_t{0};
  }
  std::error_code error;
  fs::directory_iterator entries(path, error);
  if (error) return StoreError::system("cannot list", path, error.value());
  std::uint64_t total = 0;
  for (const auto& entry : entries) {
    auto size = directory_size(entry.path());
    // One entry that cannot be measured fails the whole sum, so no partial total is returned.
    if (!size) return size;
    total = saturating_add(total, size.value());
  }
  return total;
}

StoreResult<std::uint64_t> blob_size(const UserFolder& folder, const std::string& id) {
  // An index entry whose id cannot be a file name has no blob path, so it counts 0 and does not
  // make the summary fail.
  if (!validate_username(id)) return std::uint64_t{0};
  const auto path = folder.blob_path(id);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    // A vault saved without a blob yet is normal and has size 0; other failures are reported.
    if (errno == ENOENT) return std::uint64_t{0};
    return StoreError::system("cannot measure", path, errno);
  }
  return static_cast<std::uint64_t>(info.st_size);
}

// The user's folder and its vault index, read under the store lock, which
// stays held for as long as the caller keeps this.
struct LockedIndex {
  // Keep this object alive until the index has been written: destroying it releases the lock, and
  // entries read before that may then be out of date.
  UserFolder folder;
  std::unique_lock<std::mutex> lock;
  std::vector<LocalVaultMeta> entries;
};

StoreResult<LockedIndex> read_locked_index(const StoreFolders& folders) {
  auto folder = prepare_user_folder(folders);
  if (!folder) return folder.error();
  // The lock must come before the read. Recovery may still finish or discard a rotation, and
  // entries read earlier could be from before that.
  auto lock = lock_store_after_recovery(folders);
  auto entries = read_index(folder.value());
  if (!entries) return entries.error();
  return LockedIndex{std::move(folder.value()), std::move(lock), std::move(entries.value())};
}

}  // namespace

StoreResult<std::vector<LocalVaultMeta>> list_local_vaults(const StoreFolders& folders) {
  auto index = read_locked_index(folders);
  if (!index) return index.error();
  // The entries are moved out as a snapshot; the lock is released on return, so later changes do
  // not show in it.
  return std::move(index.value().entries);
}

StoreResult<LocalVaultMeta> get_local_vault_detail(const StoreFolders& folders, const std::string& id) {
  auto index = read_locked_index(folders);
  if (!index) return index.error();
  auto& entries = index.value().entries;
  // The iterator points into the locked index, so the entry is returned as a copy that outlives
  // it.
  const auto entry = find_entry(entries, id);
  if (entry == entries.end()) return unknown_vault(id);
  return *entry;
}

StoreResult<std::vector<std::uint8_t>> get_local_vault_blob(const StoreFolders& folders, const std::string& id) {
  // An id that cannot be a file name and a blob that does not exist give the same error, so
  // callers have one case to handle.
  const auto missing_blob = StoreError::not_found("blob for vault " + id);
  if (!validate_username(id)) return missing_blob;
  auto folder = prepare_user_folder(folders);
  if (!folder) return folder.error();
  const auto path = folder.value().blob_path(id);
  if (!entry_exists(path)) return missing_blob;
  return read_file_bytes(path);
}

StoreResult<std::string> save_local_vault(const StoreFolders& folders, const std::string& title_encrypted,
                                          const std::string& eph_classical_public,
                                          const std::string& eph_pq_ciphertext, const std::string& wrapped_dek) {
  // The lock taken here is held until the function returns, so entries saved by two threads at
  // once both end up in the index.
  auto index = read_locked_index(folders);
  if (!index) return index.error();

  LocalVaultMeta entry;
  entry.id = new_uuid_v4();
  entry.title_encrypted = title_encrypted;
  entry.eph_classical_public = eph_classical_public;
  entry.eph_pq_ciphertext = eph_pq_ciphertext;
  entry.wrapped_dek = wrapped_dek;
  entry.max_versions = new_vault_max_versions;
  entry.created_at = timestamp_now();
  // Copied rather than read from the clock again, so a new entry has exactly equal times.
  entry.updated_at = entry.created_at;
  // The id is copied before the entry is moved into the list, because the moved-from entry may no
  // longer hold it.
  auto id = entry.id;
  index.value().entries.push_back(std::move(entry));
  // The id is returned only after the index is written; on failure the caller gets the error and
  // no id.
  if (auto written = write_index(index.value().folder, std::move(index.value().entries)); !written)
    return written.error();
  return id;
}

StoreStatus save_local_vault_blob(const StoreFolders& folders, const std::string& id, std::string_view blob) {
  if (!validate_username(id)) return unknown_vault(id);
  auto folder = prepare_user_folder(folders);
  if (!folder) return folder.error();
  // The new ".md" blob is in place before the old ".bin" is removed. If the removal fails, both
  // exist and blob_path picks the new one; the other order could leave the vault with no blob.
  if (auto written = write_atomic(folder.value().current_blob_path(id), blob); !written) return written;
  const auto legacy = folder.value().legacy_blob_path(id);
  if (entry_exists(legacy)) {
    if (auto removed = remove_file(legacy); !removed) return removed;
  }

  // From here on the index is read, changed and written under one hold of the lock, which is why
  // the entries are not read any earlier.
  const auto lock = lock_store_after_recovery(folders);
  auto entries = read_index(folder.value());
  if (!entries) return entries.error();
  // No matching entry is not an error: no time is changed, and the index is written back with the
  // same entries.
  if (const auto entry = find_entry(entries.value(), id); entry != entries.value().end()) {
    entry->updated_at = timestamp_now();
  }
  return write_index(folder.value(), std::move(entries.value()));
}

StoreStatus update_local_vault_meta(const StoreFolders& folders, const std::string& id, const VaultMetaUpdate& update) {
  auto index = read_locked_index(folders);
  if (!index) return index.error();
  auto& entries = index.value().entries;
  const auto entry = find_entry(entries, id);
  // An unknown id returns before write_index, so the file is not touched.
  if (entry == entries.end()) return unknown_vault(id);
  apply_update(*entry, update);
  return write_index(index.value().folder, std::move(entries));
}

StoreStatus delete_local_vault(const StoreFolders& folders, const std::string& id) {
  if (!validate_username(id)) return unknown_vault(id);
  auto index = read_locked_index(folders);
  if (!index) return index.error();
  auto& folder = index.value().folder;
  auto& entries = index.value().entries;
  // Removes every entry with this id, and finding none is no error. Deleting again after a failed
  // blob removal therefore still reaches the files below.
  std::erase_if(entries, [&](const auto& meta) { return meta.id == id; });
  // The index goes first: if a later step fails, a blob without an entry is left, not an entry
  // whose blob is gone.
  if (auto written = write_index(folder, std::move(entries)); !written) return written;
  // Both names are tried, since an older blob may still lie beside or instead of the current one.
  for (const auto& blob : {folder.current_blob_path(id), folder.legacy_blob_path(id)}) {
    if (!entry_exists(blob)) continue;
    if (auto removed = remove_file(blob); !removed) return removed;
  }
  return done();
}

StoreResult<IntegrityStatus> verify_local_vault_integrity(const StoreFolders& folders, const std::string& id) {
  auto index = read_locked_index(folders);
  if (!index) return index.error();
  // The id is only compared with entries here and builds no path in this function, so it is passed
  // on without the file-name check.
  return entry_integrity(index.value().folder, index.value().entries, id);
}

StoreResult<StorageSummary> get_local_storage_summary(const StoreFolders& folders) {
  auto folder = prepare_user_folder(folders);
  if (!folder) return folder.error();
  StorageSummary summary;
  // Counts every regular file in the user's folder, with meta.json, the key file and the index, so
  // the total is normally larger than the sum of the vault sizes. It is taken before the lock, so
  // a save in between can make the two differ further.
  auto total = directory_size(folder.value().dir());
  if (!total) return total.error();
  summary.total_bytes = total.value();

  const auto lock = lock_store_after_recovery(folders);
  auto entries = read_index(folder.value());
  if (!entries) return entries.error();
  for (const auto& entry : entries.value()) {
    auto size = blob_size(folder.value(), entry.id);
    if (!size) return size.error();
    // The third value is 1 when the blob holds bytes and 0 when it is missing or empty: a 120-byte
    // blob gives 1 and 120, a new vault 0 and 0.
    summary.vaults.push_back({entry.id, entry.title_encrypted, size.value() > 0 ? 1u : 0u, size.value()});
  }
  return summary;
}

}  // namespace qls::local_store
