#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Records that live only in the store's own files (the command records are in
// command_types.hpp).
namespace qls::local_store {

// meta.json of a user's folder.
struct LocalStoreMeta {
  std::uint32_t schema_version = 0;
  std::string last_migrated_at;
};

// local_store_config.json: the storage-folder override and the active user.
struct LocalStoreConfig {
  std::optional<std::string> storage_dir_override;
  std::optional<std::string> active_username;
};

}  // namespace qls::local_store
