/*
 * Keeps two records in step: a JSON file for each username and the active username in the store
 * configuration. Reading and listing run the legacy migration first, while deleting and switching
 * user run staging recovery first, because both depend on the configuration as it was before they
 * change it. Where a name is about to become active, its profile file is written or found before
 * the configuration points to it. The first failure that matters is returned at once, and steps
 * already done are not undone.
 */
#include "local_store/profile_commands.hpp"

#include <algorithm>

#include "local_store/atomic_write.hpp"
#include "local_store/file_ops.hpp"
#include "local_store/legacy_migration.hpp"
#include "local_store/record_json.hpp"
#include "local_store/store_folder_removal.hpp"
#include "local_store/store_index.hpp"
#include "local_store/unicode_text.hpp"

namespace qls::local_store {
namespace {

StoreResult<LocalProfile> read_profile(const fs::path& path) {
  auto text = read_file(path);
  if (!text) return text.error();
  return parse_local_profile(text.value());
}

// Runs staging recovery for the configuration as it stands, before a command changes it.
void recover_before_config_change(const StoreFolders& folders) { (void)lock_store_after_recovery(folders); }

}  // namespace

StoreResult<std::optional<LocalProfile>> get_local_profile(const StoreFolders& folders) {
  (void)migrate_legacy_layout(folders);
  // Loaded after the migration, which may itself have set the active user.
  auto config = load_store_config(folders);
  if (!config) return config.error();
  if (auto folder = prepare_user_folder(folders); !folder) return folder.error();
  auto path = profile_file_path(folders, active_name(config.value()));
  if (!path) return path.error();
  // A missing file is a normal answer, an empty optional; only an unreadable or malformed one is
  // an error.
  if (!entry_exists(path.value())) return std::optional<LocalProfile>{};
  auto profile = read_profile(path.value());
  if (!profile) return profile.error();
  return std::optional(std::move(profile.value()));
}

StoreStatus save_local_profile(const StoreFolders& folders, const LocalProfile& profile) {
  auto path = profile_file_path(folders, profile.username);
  if (!path) return path.error();
  auto text = pretty_local_profile(profile);
  if (!text) return text.error();
  if (auto written = write_atomic(path.value(), text.value()); !written) return written;

  auto config = load_store_config(folders);
  if (!config) return config.error();
  // Only this field changes in the freshly loaded configuration, so the other settings are saved
  // back as they were.
  config.value().active_username = profile.username;
  if (auto saved = save_store_config(folders, config.value()); !saved) return saved;
  if (auto folder = prepare_user_folder(folders); !folder) return folder.error();
  return done();
}

StoreResult<std::vector<std::string>> list_local_profiles(const StoreFolders& folders) {
  (void)migrate_legacy_layout(folders);
  auto dir = profiles_dir(folders);
  if (!dir) return dir.error();
  std::error_code error;
  fs::directory_iterator entries(dir.value(), error);
  if (error) return StoreError::system("cannot list", dir.value(), error.value());

  std::vector<std::string> names;
  for (const auto& entry : entries) {
    // Only the last extension counts: ann.b.json is listed as ann.b, while a file ending in
    // .json.unmigrated is left out.
    if (entry_kind(entry.path()) != EntryKind::regular || entry.path().extension() != ".json") continue;
    auto name = entry.path().stem().string();
    if (is_valid_utf8(name)) names.push_back(std::move(name));
  }
  // Directory order is unspecified. Sorting is by byte, so Zoe comes before adam.
  std::sort(names.begin(), names.end());
  return names;
}

StoreStatus delete_local_profile(const StoreFolders& folders) {
  recover_before_config_change(folders);
  auto config = load_store_config(folders);
  if (!config) return config.error();
  auto folder = user_folder_path(folders, config.value());
  if (!folder) return folder.error();
  // Checked before anything goes, so a folder that is not the store's loses nothing.
  const auto folder_kind = entry_kind(folder.value());
  // A missing folder is accepted, so a profile that has no vault folder can still be deleted.
  if (folder_kind != EntryKind::missing &&
      (folder_kind != EntryKind::folder || entry_kind(folder.value() / "meta.json") != EntryKind::regular)) {
    return StoreError::io("not a vault store folder");
  }
  if (auto profile = profile_file_path(folders, active_name(config.value())); profile) {
    (void)remove_file(profile.value());
  }
  // If this fails, the active username stays set, although the profile file may already be gone.
  if (auto removed = remove_store_folder(folder.value()); !removed) return removed;
  config.value().active_username.reset();
  (void)save_store_config(folders, config.value());
  return done();
}

StoreResult<LocalProfile> set_active_user(const StoreFolders& folders, const std::string& username) {
  recover_before_config_change(folders);
  auto path = profile_file_path(folders, username);
  if (!path) return path.error();
  // Checked before the configuration is touched, so an unknown name leaves the current user
  // active.
  if (!entry_exists(path.value())) return StoreError::not_found("profile for " + username);
  auto config = load_store_config(folders);
  if (!config) return config.error();
  config.value().active_username = username;
  if (auto saved = save_store_config(folders, config.value()); !saved) return saved.error();
  if (auto folder = prepare_user_folder(folders); !folder) return folder.error();
  // The switch is already saved at this point; a profile that cannot be parsed gives an error with
  // the new user active.
  return read_profile(path.value());
}

}  // namespace qls::local_store
