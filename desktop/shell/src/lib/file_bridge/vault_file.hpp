#pragma once

#include <string>

#include "local_store/store_error.hpp"
#include "local_store/store_paths.hpp"

// The single-vault file: a 32-bit little-endian length N, N bytes of the
// vault's index entry as compact JSON, then the vault's sealed blob as stored.
// Nothing is opened or sealed again, so only a user who can open the key
// envelope can use an imported vault.
namespace qls::file_bridge {

using local_store::StoreFolders;
using local_store::StoreResult;
using local_store::StoreStatus;

// Largest file an import reads.
inline constexpr std::uint64_t max_vault_file_bytes = 256ull * 1024 * 1024;

// Writes vault `id` of the active user to `dest_path` (absolute; an existing
// entry there must be a regular file).
StoreStatus export_vault_file(const StoreFolders& folders, const std::string& id, const std::string& dest_path);

// Adds the vault in `src_path` (an absolute path to a regular file) to the
// active user's store as a new vault; answers its id.
StoreResult<std::string> import_vault_file(const StoreFolders& folders, const std::string& src_path);

}  // namespace qls::file_bridge
