#pragma once

#include <mutex>
#include <vector>

#include "local_store/command_types.hpp"
#include "local_store/store_error.hpp"
#include "local_store/store_paths.hpp"

// The user's folder as every command prepares it, the vault index and the
// one lock that serialises every read-modify-write of an index.
namespace qls::local_store {

// Writes meta.json (schema 1) when missing or at schema 0, and an empty,
// unsigned index when index.json is missing.
StoreStatus ensure_store_meta(const UserFolder& folder);

// Opens the active user's folder and prepares it as above: the first step of
// nearly every command.
StoreResult<UserFolder> prepare_user_folder(const StoreFolders& folders);

// The entries of index.json in order (empty when the file is missing). Tags are not checked.
StoreResult<std::vector<LocalVaultMeta>> read_index(const UserFolder& folder);

// Signs every entry, then replaces index.json with the pretty form.
StoreStatus write_index(const UserFolder& folder, std::vector<LocalVaultMeta> entries);

// Held for the rest of the scope by every read-modify-write of an index.
[[nodiscard]] std::unique_lock<std::mutex> lock_store();

// Takes the lock, then finishes or discards an interrupted password rotation,
// so that no index is read or written between a commit and its completion.
[[nodiscard]] std::unique_lock<std::mutex> lock_store_after_recovery(const StoreFolders& folders);

}  // namespace qls::local_store
