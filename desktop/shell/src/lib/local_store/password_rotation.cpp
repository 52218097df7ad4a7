/*
 * Prepares the new profile and index completely in staging files before touching either real file.
 * Up to the profile rename, a failure removes what was staged and leaves the old pair in place;
 * after it, the only way is forward. The store lock is held from recovery to the end, so the index
 * that is read is the one being replaced.
 */
#include "local_store/password_rotation.hpp"

#include <algorithm>

#include "local_store/entry_tags.hpp"
#include "local_store/file_ops.hpp"
#include "local_store/record_json.hpp"
#include "local_store/rotation_staging.hpp"
#include "local_store/store_index.hpp"

namespace qls::local_store {
namespace {

// Changes only the entries in memory. An id that is not in the index is passed over, an absent
// note keeps the old one, and an empty note clears it.
void apply_rotated_entries(std::vector<LocalVaultMeta>& entries, const std::vector<RotatedVaultEntry>& updated) {
  for (const auto& rotated : updated) {
    const auto entry =
        std::find_if(entries.begin(), entries.end(), [&](const auto& meta) { return meta.id == rotated.id; });
    if (entry == entries.end()) continue;
    entry->title_encrypted = rotated.title_encrypted;
    if (rotated.vault_note_encrypted) {
      if (rotated.vault_note_encrypted->empty()) {
        entry->vault_note_encrypted.reset();
      } else {
        entry->vault_note_encrypted = rotated.vault_note_encrypted;
      }
    }
  }
}

}  // namespace

StoreStatus apply_local_password_rotation(const StoreFolders& folders, const LocalProfile& new_profile,
                                          const std::vector<RotatedVaultEntry>& updated_vaults) {
  auto config = load_store_config(folders);
  if (!config) return config.error();
  if (new_profile.username != active_name(config.value())) {
    return StoreError::invalid_username(new_profile.username);
  }
  if (auto valid = validate_username(new_profile.username); !valid) return valid;

  const auto lock = lock_store();
  // Leftovers of an earlier interrupted run must be settled before the index is read and new
  // staging files are written.
  recover_staging(folders);
  auto folder = UserFolder::open(folders, config.value());
  if (!folder) return folder.error();
  auto entries = read_index(folder.value());
  if (!entries) return entries.error();
  apply_rotated_entries(entries.value(), updated_vaults);

  auto profile_path = profile_file_path(folders, new_profile.username);
  if (!profile_path) return profile_path.error();
  const auto index_path = folder.value().index_path();
  const auto profile_staging = staging_path_for(profile_path.value());
  const auto index_staging = staging_path_for(index_path);

  auto profile_text = pretty_local_profile(new_profile);
  if (!profile_text) return profile_text.error();
  if (auto staged = write_staging_file(profile_staging, profile_text.value()); !staged) {
    (void)remove_file(profile_staging);
    return staged;
  }

  // Signing comes before printing, and the lambda gives both failures one shared cleanup path.
  auto index_text = [&]() -> StoreResult<std::string> {
    if (auto signed_ok = sign_entries(folder.value(), entries.value()); !signed_ok) return signed_ok.error();
    return pretty_vault_index(entries.value());
  }();
  if (!index_text) {
    (void)remove_file(profile_staging);
    return index_text.error();
  }
  if (auto staged = write_staging_file(index_staging, index_text.value()); !staged) {
    discard_staging(profile_staging, index_staging);
    return staged;
  }

  if (auto committed = rename_over(profile_staging, profile_path.value()); !committed) {
    discard_staging(profile_staging, index_staging);
    return committed;
  }
  (void)sync_folder(profile_path.value().parent_path());

  auto installed = rename_over(index_staging, index_path);
  // The staged index is kept even if this second try fails: the new profile is already in place,
  // and discarding the file would lose the entries that match it.
  if (!installed) installed = rename_over(index_staging, index_path);
  if (!installed) return StoreError::committed(installed.error().detail());
  (void)sync_folder(index_path.parent_path());
  return done();
}

}  // namespace qls::local_store
