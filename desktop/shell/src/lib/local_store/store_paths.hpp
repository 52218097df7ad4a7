#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "local_store/store_error.hpp"
#include "local_store/store_records.hpp"

// Where the store keeps its files. The configuration folder A holds the
// configuration and the profiles; the storage root R (the override, or the
// data folder's "local") holds one folder per user with its vault index and
// blobs. Helpers that hand out a path create its folders, private to the user.
namespace qls::local_store {

namespace fs = std::filesystem;

// The application's configuration folder (A) and data folder (B).
struct StoreFolders {
  fs::path config_dir;
  fs::path data_dir;
};

// Refuses a user name (or a vault id used as a file name) that is empty, "."
// or "..", or holds '/', '\' or NUL.
StoreStatus validate_username(std::string_view name);

// The active user's name: the configured one, or "default".
std::string active_name(const LocalStoreConfig& config);

// The override without surrounding white space, or nothing when it is blank.
std::optional<std::string> trimmed_override(const LocalStoreConfig& config);

// R: the override, else the data folder's "local". Creates nothing.
fs::path storage_root(const StoreFolders& folders, const LocalStoreConfig& config);

StoreResult<fs::path> store_config_path(const StoreFolders& folders);
StoreResult<fs::path> profiles_dir(const StoreFolders& folders);
StoreResult<fs::path> profile_file_path(const StoreFolders& folders, std::string_view username);

// Both fields null when the file does not exist.
StoreResult<LocalStoreConfig> load_store_config(const StoreFolders& folders);
StoreStatus save_store_config(const StoreFolders& folders, const LocalStoreConfig& config);

// P, the active user's folder, after the user-name rule; creates nothing.
StoreResult<fs::path> user_folder_path(const StoreFolders& folders, const LocalStoreConfig& config);

// The active user's folder P, created with P/vaults, and the paths in it.
class UserFolder {
 public:
  // Applies the user-name rule, creates P and P/vaults and refuses a P that
  // another user owns.
  static StoreResult<UserFolder> open(const StoreFolders& folders, const LocalStoreConfig& config);

  const fs::path& dir() const { return dir_; }
  fs::path vaults_dir() const { return dir_ / "vaults"; }
  fs::path meta_path() const { return dir_ / "meta.json"; }
  fs::path mac_key_path() const { return dir_ / "index_mac_key.json"; }
  fs::path index_path() const { return vaults_dir() / "index.json"; }
  fs::path current_blob_path(std::string_view id) const;
  fs::path legacy_blob_path(std::string_view id) const;
  // The ".md" blob if it exists, else the ".bin" blob if that exists, else the ".md" path.
  fs::path blob_path(std::string_view id) const;

 private:
  explicit UserFolder(fs::path dir) : dir_(std::move(dir)) {}
  fs::path dir_;
};

// Loads the configuration and opens the active user's folder.
StoreResult<UserFolder> open_active_user_folder(const StoreFolders& folders);

// The path of a staged file during a password rotation: the file's path followed by ".rotation-new".
fs::path staging_path_for(const fs::path& file);

}  // namespace qls::local_store
