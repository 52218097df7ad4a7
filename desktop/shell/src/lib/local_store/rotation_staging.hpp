#pragma once

#include <filesystem>
#include <string_view>

#include "local_store/store_error.hpp"
#include "local_store/store_paths.hpp"

// The two staging files of a password rotation (the new profile and the new
// index, each beside its target with ".rotation-new") and their recovery.
// The profile rename is the commit: while the profile staging file exists the
// rotation has not taken effect.
namespace qls::local_store {

// Creates a staging file afresh and flushes it. A stale regular file there is
// replaced; anything else there (a planted link, say) refuses the write.
StoreStatus write_staging_file(const fs::path& staging, std::string_view bytes);

// Drops an unfinished rotation: the index staging file first, and the profile
// staging file only once the index staging file is gone, so that the new
// index can never be installed under the old profile.
void discard_staging(const fs::path& profile_staging, const fs::path& index_staging);

// Finishes or discards a rotation that a crash interrupted, for the active
// user as configured now: both staging files present, both go; only the index
// staging file present (the profile is already new), it replaces index.json;
// only the profile staging file present, it goes. Failures are ignored.
void recover_staging(const StoreFolders& folders);

}  // namespace qls::local_store
