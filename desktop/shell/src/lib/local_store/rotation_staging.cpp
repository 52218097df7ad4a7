/*
 * Carries a rotation's staging files through a crash, judging the state only by which of them
 * exist. Writing clears the staging path and creates the file anew; recovery derives both paths
 * from the active user's configuration and then discards or installs.
 */
#include "local_store/rotation_staging.hpp"

#include <cerrno>

#include "local_store/file_ops.hpp"

namespace qls::local_store {

StoreStatus write_staging_file(const fs::path& staging, std::string_view bytes) {
  switch (entry_kind(staging)) {
    case EntryKind::missing:
      break;
    case EntryKind::regular:
      // Removed rather than overwritten, so nothing of the old content or mode carries over.
      if (auto removed = remove_file(staging); !removed) return removed;
      break;
    default:
      return StoreError::io("refusing to write " + staging.string() + ": something other than a file is there");
  }
  return write_new_file(staging, bytes, 0600);
}

void discard_staging(const fs::path& profile_staging, const fs::path& index_staging) {
  // If this removal fails, the profile staging file stays as well, and the next recovery again
  // finds both and discards them.
  if (entry_exists(index_staging) && !remove_file(index_staging)) return;
  (void)remove_file(profile_staging);
}

void recover_staging(const StoreFolders& folders) {
  const auto config = load_store_config(folders);
  // Without a configuration the paths cannot be derived, so any staging files are left alone.
  if (!config) return;
  const auto profile_path = profile_file_path(folders, active_name(config.value()));
  if (!profile_path) return;
  const auto folder = UserFolder::open(folders, config.value());
  if (!folder) return;

  const auto profile_staging = staging_path_for(profile_path.value());
  const auto index_staging = staging_path_for(folder.value().index_path());
  const auto index_kind = entry_kind(index_staging);
  // Only a file the rotation wrote is ever installed or counted.
  if (index_kind != EntryKind::missing && index_kind != EntryKind::regular) return;

  const bool profile_staged = entry_exists(profile_staging);
  const bool index_staged = index_kind == EntryKind::regular;
  if (profile_staged && index_staged) {
    discard_staging(profile_staging, index_staging);
  } else if (index_staged) {
    // The folder is synced only after a successful rename, to make the new name itself durable.
    if (rename_over(index_staging, folder.value().index_path())) (void)sync_folder(folder.value().vaults_dir());
  } else if (profile_staged) {
    (void)remove_file(profile_staging);
  }
}

}  // namespace qls::local_store
