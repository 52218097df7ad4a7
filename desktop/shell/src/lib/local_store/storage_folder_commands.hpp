#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "local_store/command_types.hpp"
#include "local_store/store_error.hpp"
#include "local_store/store_paths.hpp"

// The storage root: the data folder's "local", or a folder the user chose.
// Changing it moves nothing; vaults under another root wait there.
namespace qls::local_store {

StoreResult<LocalStorageDir> get_local_storage_dir(const StoreFolders& folders);
// Takes an absolute folder path (surrounding white space ignored) as the new root.
StoreResult<LocalStorageDir> set_local_storage_dir(const StoreFolders& folders, const std::string& path);
StoreResult<LocalStorageDir> reset_local_storage_dir(const StoreFolders& folders);

// The answer for a folder the picker returned: its path as text, refused
// when it is not UTF-8 (a replaced character would name another folder).
StoreResult<std::optional<std::string>> picked_folder_answer(const std::optional<std::filesystem::path>& picked);

}  // namespace qls::local_store
