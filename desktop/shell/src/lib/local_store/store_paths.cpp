/*
 * Turns the application's configuration and data folders into the store's paths and creates
 * private folders on the way. For the active user, open_active_user_folder loads the
 * configuration, UserFolder::open then checks the name, joins it to the storage root, and creates
 * and checks the folder. The first step that fails ends the chain with its error. The constructor
 * of UserFolder is private, so open is the way to get one.
 */
#include "local_store/store_paths.hpp"

#include "local_store/atomic_write.hpp"
#include "local_store/file_ops.hpp"
#include "local_store/record_json.hpp"
#include "local_store/unicode_text.hpp"

namespace qls::local_store {

StoreStatus validate_username(std::string_view name) {
  // The length 3 is given because a plain C string would end at the NUL, and names holding NUL
  // would then pass. Without this rule a name such as "../x" would lead the joined path out of its
  // parent folder.
  const bool refused = name.empty() || name == "." || name == ".." ||
                       name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos;
  if (refused) return StoreError::invalid_username(std::string(name));
  return done();
}

std::string active_name(const LocalStoreConfig& config) { return config.active_username.value_or("default"); }

std::optional<std::string> trimmed_override(const LocalStoreConfig& config) {
  if (!config.storage_dir_override) return std::nullopt;
  auto trimmed = trim_white_space(*config.storage_dir_override);
  // An override of blanks alone counts as none, so storage_root falls back to the data folder.
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

fs::path storage_root(const StoreFolders& folders, const LocalStoreConfig& config) {
  if (auto override_dir = trimmed_override(config)) return fs::path(*override_dir);
  return folders.data_dir / "local";
}

StoreResult<fs::path> store_config_path(const StoreFolders& folders) {
  if (auto made = make_private_folders(folders.config_dir); !made) return made.error();
  return folders.config_dir / "local_store_config.json";
}

StoreResult<fs::path> profiles_dir(const StoreFolders& folders) {
  auto dir = folders.config_dir / "profiles";
  if (auto made = make_private_folders(dir); !made) return made.error();
  return dir;
}

StoreResult<fs::path> profile_file_path(const StoreFolders& folders, std::string_view username) {
  // The name is checked before profiles_dir runs, so a refused name creates no folder.
  if (auto valid = validate_username(username); !valid) return valid.error();
  auto dir = profiles_dir(folders);
  if (!dir) return dir.error();
  return dir.value() / (std::string(username) + ".json");
}

StoreResult<LocalStoreConfig> load_store_config(const StoreFolders& folders) {
  auto path = store_config_path(folders);
  if (!path) return path.error();
  // Before the first save there is no file; the empty configuration then selects the name
  // "default" and the data folder's "local".
  if (!entry_exists(path.value())) return LocalStoreConfig{};
  auto text = read_file(path.value());
  if (!text) return text.error();
  return parse_store_config(text.value());
}

StoreStatus save_store_config(const StoreFolders& folders, const LocalStoreConfig& config) {
  auto path = store_config_path(folders);
  if (!path) return path.error();
  auto text = pretty_store_config(config);
  if (!text) return text.error();
  return write_atomic(path.value(), text.value());
}

StoreResult<fs::path> user_folder_path(const StoreFolders& folders, const LocalStoreConfig& config) {
  // Only an unset name becomes "default". A name that is set but empty stays empty and is refused
  // by the next check.
  const auto name = active_name(config);
  if (auto valid = validate_username(name); !valid) return valid.error();
  return storage_root(folders, config) / name;
}

StoreResult<UserFolder> UserFolder::open(const StoreFolders& folders, const LocalStoreConfig& config) {
  auto dir = user_folder_path(folders, config);
  if (!dir) return dir.error();
  // Creating "vaults" also creates the user's folder above it, so the ownership check that follows
  // has a folder to look at even on first use.
  if (auto made = make_private_folders(dir.value() / "vaults"); !made) return made.error();
  if (auto owned = check_owned_by_user(dir.value()); !owned) return owned.error();
  return UserFolder(std::move(dir.value()));
}

fs::path UserFolder::current_blob_path(std::string_view id) const { return vaults_dir() / (std::string(id) + ".md"); }

fs::path UserFolder::legacy_blob_path(std::string_view id) const { return vaults_dir() / (std::string(id) + ".bin"); }

// Saving writes the ".md" file before it removes the ".bin" one, so when both exist the ".md" blob
// is the newer and wins. The id is not checked here: callers apply validate_username first, since
// it becomes part of a file name.
fs::path UserFolder::blob_path(std::string_view id) const {
  auto current = current_blob_path(id);
  if (entry_exists(current)) return current;
  auto legacy = legacy_blob_path(id);
  if (entry_exists(legacy)) return legacy;
  return current;
}

StoreResult<UserFolder> open_active_user_folder(const StoreFolders& folders) {
  auto config = load_store_config(folders);
  if (!config) return config.error();
  return UserFolder::open(folders, config.value());
}

fs::path staging_path_for(const fs::path& file) {
  auto staged = file;
  // Appends to the last name instead of adding a path component: "index.json" becomes
  // "index.json.rotation-new" in the same folder.
  staged += ".rotation-new";
  return staged;
}

}  // namespace qls::local_store
