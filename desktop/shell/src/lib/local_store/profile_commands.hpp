#pragma once

#include <optional>
#include <string>
#include <vector>

#include "local_store/command_types.hpp"
#include "local_store/store_error.hpp"
#include "local_store/store_paths.hpp"

// Local users: one profile file each in A/profiles, one of them active.
namespace qls::local_store {

// The active user's profile, or nothing when it has none.
StoreResult<std::optional<LocalProfile>> get_local_profile(const StoreFolders& folders);
// Writes the profile and makes its user active.
StoreStatus save_local_profile(const StoreFolders& folders, const LocalProfile& profile);
// The names of the profile files, in byte order.
StoreResult<std::vector<std::string>> list_local_profiles(const StoreFolders& folders);
// Removes the active user's profile and the store's files in that user's folder; no user is active afterwards.
StoreStatus delete_local_profile(const StoreFolders& folders);
StoreResult<LocalProfile> set_active_user(const StoreFolders& folders, const std::string& username);

}  // namespace qls::local_store
