/*
 * Reads and changes the storage root kept in the store's configuration. Setting and resetting both
 * go through change_override and then answer with get_local_storage_dir, so the caller sees the
 * root as it was saved.
 */
#include "local_store/storage_folder_commands.hpp"

#include "local_store/file_ops.hpp"
#include "local_store/legacy_migration.hpp"
#include "local_store/store_index.hpp"
#include "local_store/unicode_text.hpp"

namespace qls::local_store {
namespace {

StoreStatus change_override(const StoreFolders& folders, std::optional<std::string> override_dir) {
  // Recover for the root as it stands, before the configuration moves away from it.
  (void)lock_store_after_recovery(folders);
  auto config = load_store_config(folders);
  if (!config) return config.error();
  // An empty value brings back the default root.
  config.value().storage_dir_override = std::move(override_dir);
  if (auto saved = save_store_config(folders, config.value()); !saved) return saved;
  // Comes after the save because it is given only the folders, not the changed configuration. An
  // error here leaves the new override saved.
  if (auto folder = prepare_user_folder(folders); !folder) return folder.error();
  return done();
}

}  // namespace

StoreResult<LocalStorageDir> get_local_storage_dir(const StoreFolders& folders) {
  (void)migrate_legacy_layout(folders);
  auto config = load_store_config(folders);
  if (!config) return config.error();
  // The path is converted lossily for display; the flag tells whether an override is in force.
  return LocalStorageDir{to_utf8_lossy(storage_root(folders, config.value()).string()),
                         trimmed_override(config.value()).has_value()};
}

StoreResult<LocalStorageDir> set_local_storage_dir(const StoreFolders& folders, const std::string& path) {
  auto trimmed = trim_white_space(path);
  if (trimmed.empty()) return StoreError::io("Storage folder path cannot be empty");
  if (!fs::path(trimmed).is_absolute()) return StoreError::io("Storage folder path must be absolute");
  // Made before the configuration changes, so a folder that cannot be created leaves the old root
  // in place.
  if (auto made = make_private_folders(trimmed); !made) return made.error();
  if (auto changed = change_override(folders, trimmed); !changed) return changed.error();
  return get_local_storage_dir(folders);
}

StoreResult<LocalStorageDir> reset_local_storage_dir(const StoreFolders& folders) {
  if (auto changed = change_override(folders, std::nullopt); !changed) return changed.error();
  return get_local_storage_dir(folders);
}

StoreResult<std::optional<std::string>> picked_folder_answer(const std::optional<std::filesystem::path>& picked) {
  // No choice is a success with an empty value, not an error.
  if (!picked) return std::optional<std::string>{};
  auto text = picked->string();
  if (!is_valid_utf8(text)) return StoreError::io("Storage folder path is not valid UTF-8");
  return std::optional(std::move(text));
}

}  // namespace qls::local_store
