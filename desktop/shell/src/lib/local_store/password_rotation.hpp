#pragma once

#include <vector>

#include "local_store/command_types.hpp"
#include "local_store/store_error.hpp"
#include "local_store/store_paths.hpp"

namespace qls::local_store {

// Replaces the active user's profile and the titles and notes of the listed
// vaults together: both files are staged, then the profile is renamed into
// place (the commit) and the index after it. A crash at any point leaves
// either the old pair or the new one once recovery has run. When the index
// rename fails twice after the commit, the answer is a "Committed: " error and
// recovery installs the staged index later.
StoreStatus apply_local_password_rotation(const StoreFolders& folders, const LocalProfile& new_profile,
                                          const std::vector<RotatedVaultEntry>& updated_vaults);

}  // namespace qls::local_store
