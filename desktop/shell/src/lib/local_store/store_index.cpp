/*
 * Prepares the active user's folder and reads and rewrites its vault index. A command first gets
 * its folder from prepare_user_folder, then takes the store lock, reads the entries, changes them
 * and hands them to write_index, which signs them before they reach the disk. read_index and
 * write_index take no lock themselves, so the caller must hold it from the read to the write, or a
 * change made in between by another thread would be lost.
 */
#include "local_store/store_index.hpp"

#include "local_store/atomic_write.hpp"
#include "local_store/entry_tags.hpp"
#include "local_store/file_ops.hpp"
#include "local_store/record_json.hpp"
#include "local_store/rotation_staging.hpp"
#include "local_store/timestamp.hpp"

namespace qls::local_store {
namespace {

StoreStatus write_store_meta(const UserFolder& folder) {
  auto text = pretty_store_meta({1, timestamp_now()});
  if (!text) return text.error();
  return write_atomic(folder.meta_path(), text.value());
}

}  // namespace

StoreStatus ensure_store_meta(const UserFolder& folder) {
  if (!entry_exists(folder.meta_path())) {
    if (auto written = write_store_meta(folder); !written) return written;
  } else {
    // A meta.json that cannot be read or parsed ends the call with its error and is left as it is,
    // not replaced by a fresh one.
    auto text = read_file(folder.meta_path());
    if (!text) return text.error();
    auto meta = parse_store_meta(text.value());
    if (!meta) return meta.error();
    if (meta.value().schema_version == 0) {
      if (auto written = write_store_meta(folder); !written) return written;
    }
  }
  if (!entry_exists(folder.index_path())) {
    auto text = pretty_vault_index({});
    if (!text) return text.error();
    return write_atomic(folder.index_path(), text.value());
  }
  return done();
}

StoreResult<UserFolder> prepare_user_folder(const StoreFolders& folders) {
  auto folder = open_active_user_folder(folders);
  if (!folder) return folder;
  if (auto prepared = ensure_store_meta(folder.value()); !prepared) return prepared.error();
  return folder;
}

StoreResult<std::vector<LocalVaultMeta>> read_index(const UserFolder& folder) {
  if (!entry_exists(folder.index_path())) return std::vector<LocalVaultMeta>{};
  auto text = read_file(folder.index_path());
  if (!text) return text.error();
  return parse_vault_index(text.value());
}

StoreStatus write_index(const UserFolder& folder, std::vector<LocalVaultMeta> entries) {
  // Signing comes before the text is made, so the tags end up in the file; when it fails, the old
  // index stays.
  if (auto signed_ok = sign_entries(folder, entries); !signed_ok) return signed_ok;
  auto text = pretty_vault_index(entries);
  if (!text) return text.error();
  return write_atomic(folder.index_path(), text.value());
}

std::unique_lock<std::mutex> lock_store() {
  // One mutex for the whole process, whichever user is active. It is not recursive: a thread that
  // already holds the lock must not ask for it again.
  static std::mutex store_mutex;
  return std::unique_lock<std::mutex>(store_mutex);
}

std::unique_lock<std::mutex> lock_store_after_recovery(const StoreFolders& folders) {
  auto lock = lock_store();
  recover_staging(folders);
  return lock;
}

}  // namespace qls::local_store
