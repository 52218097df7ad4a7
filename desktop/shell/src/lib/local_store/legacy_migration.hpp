#pragma once

#include "local_store/store_error.hpp"
#include "local_store/store_paths.hpp"

namespace qls::local_store {

// Moves an older single-profile layout into the current one, then recovers an
// interrupted password rotation:
// 1. a profile.json inside the override folder moves to A/profile.json;
// 2. with no active user, A/profile.json moves to A/profiles/(name).json, that
//    user becomes active, and an override that named the user's own folder is
//    lifted to its parent (a move that a crash interrupted is finished when
//    that user is already active);
// 3. staging recovery.
// A profile is only removed from its old place once the new copy reads back
// as the same account; a different profile of that name is kept and the old
// file is set aside as "profile.json.unmigrated". Callers ignore the answer.
StoreStatus migrate_legacy_layout(const StoreFolders& folders);

}  // namespace qls::local_store
