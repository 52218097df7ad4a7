#pragma once

#include <filesystem>

#include "local_store/store_error.hpp"

namespace qls::local_store {

// Removes a user's folder as the store made it, and nothing else: refuses a
// folder without meta.json ("not a vault store folder"); removes only the
// store's own files (meta.json, index_mac_key.json, vaults/index.json, blobs
// vaults/*.md and *.bin, temporary "*.tmp-*" and staging "*.rotation-new"
// files), then the folders "vaults" and the user's folder when they are empty.
// Links are never followed. A missing folder is no error.
StoreStatus remove_store_folder(const std::filesystem::path& folder);

}  // namespace qls::local_store
