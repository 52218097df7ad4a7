// The local-store commands as the dispatcher calls them: each runs the
// store's function for the application's folders and turns a store error into
// its text.
#include "local_store/commands.hpp"
#include "local_store/command_folders.hpp"
#include "local_store/password_rotation.hpp"
#include "local_store/profile_commands.hpp"
#include "local_store/record_json.hpp"
#include "local_store/storage_folder_commands.hpp"
#include "local_store/vault_commands.hpp"

namespace qls::local_store {

CommandResult<LocalProfile> set_active_user(const fw::AppHandle& app, const std::string& username) {
  // This calls the overload that takes StoreFolders, not itself: the type of the first argument
  // picks it. The other commands here that share a name with a store function work the same way.
  return to_command_result(set_active_user(folders_of(app), username));
}

// An empty optional passes through as a successful answer, so the caller can tell "no profile"
// from a Failure.
CommandResult<std::optional<LocalProfile>> get_local_profile(const fw::AppHandle& app) {
  return to_command_result(get_local_profile(folders_of(app)));
}

// A store status has no value to hand on, so the non-template to_command_result answers Done{} on
// success.
CommandResult<Done> save_local_profile(const fw::AppHandle& app, const LocalProfile& profile) {
  return to_command_result(save_local_profile(folders_of(app), profile));
}

CommandResult<std::vector<std::string>> list_local_profiles(const fw::AppHandle& app) {
  return to_command_result(list_local_profiles(folders_of(app)));
}

CommandResult<Done> delete_local_profile(const fw::AppHandle& app) {
  return to_command_result(delete_local_profile(folders_of(app)));
}

// The new profile and the rotated entries go to the store in a single call. For each vault only
// the id, title and optional note travel, as RotatedVaultEntry has no other fields.
CommandResult<Done> apply_local_password_rotation(const fw::AppHandle& app, const LocalProfile& new_profile,
                                                  const std::vector<RotatedVaultEntry>& updated_vaults) {
  return to_command_result(apply_local_password_rotation(folders_of(app), new_profile, updated_vaults));
}

// Written out without to_command_result because two steps can fail, the listing and the conversion
// to JSON, and each must give its own error text.
CommandResult<JsonAnswerText> list_local_vaults(const fw::AppHandle& app) {
  auto listed = list_local_vaults(folders_of(app));
  if (!listed) return fw::Failure{listed.error().text()};
  auto text = compact_vault_list(listed.value());
  if (!text) return fw::Failure{text.error().text()};
  return JsonAnswerText{std::move(text.value())};
}

// All four values are strings, so swapping two of them would still compile; keep the order the
// same here, in the header and in the store function.
CommandResult<std::string> save_local_vault(const fw::AppHandle& app, const std::string& title_encrypted,
                                            const std::string& eph_classical_public,
                                            const std::string& eph_pq_ciphertext, const std::string& wrapped_dek) {
  return to_command_result(
      save_local_vault(folders_of(app), title_encrypted, eph_classical_public, eph_pq_ciphertext, wrapped_dek));
}

CommandResult<LocalVaultMeta> get_local_vault_detail(const fw::AppHandle& app, const std::string& id) {
  return to_command_result(get_local_vault_detail(folders_of(app), id));
}

// An absent field goes on as an empty optional, which stays distinct from a field set to an empty
// string.
CommandResult<Done> update_local_vault_meta(const fw::AppHandle& app, const std::string& id,
                                            const VaultMetaUpdate& update) {
  return to_command_result(update_local_vault_meta(folders_of(app), id, update));
}

CommandResult<Done> delete_local_vault(const fw::AppHandle& app, const std::string& id) {
  return to_command_result(delete_local_vault(folders_of(app), id));
}

CommandResult<std::vector<std::uint8_t>> get_local_vault_blob(const fw::AppHandle& app, const std::string& id) {
  return to_command_result(get_local_vault_blob(folders_of(app), id));
}

CommandResult<Done> save_local_vault_blob(const fw::AppHandle& app, const std::string& id,
                                          const std::vector<std::uint8_t>& blob) {
  // A view of the vector's bytes without a copy, valid because `blob` outlives the call. An empty
  // vector may give a null pointer, which a view of length zero allows.
  const std::string_view bytes(reinterpret_cast<const char*>(blob.data()), blob.size());
  return to_command_result(save_local_vault_blob(folders_of(app), id, bytes));
}

// The status is a value, so `tampered` or `missing_mac` reaches the caller as a successful answer;
// Failure is left for errors of the store itself.
CommandResult<IntegrityStatus> verify_local_vault_integrity(const fw::AppHandle& app, const std::string& id) {
  return to_command_result(verify_local_vault_integrity(folders_of(app), id));
}

CommandResult<StorageSummary> get_local_storage_summary(const fw::AppHandle& app) {
  return to_command_result(get_local_storage_summary(folders_of(app)));
}

CommandResult<LocalStorageDir> get_local_storage_dir(const fw::AppHandle& app) {
  return to_command_result(get_local_storage_dir(folders_of(app)));
}

// Answers a LocalStorageDir rather than Done, so the caller gets the path and the override flag
// without a second command.
CommandResult<LocalStorageDir> set_local_storage_dir(const fw::AppHandle& app, const std::string& path) {
  return to_command_result(set_local_storage_dir(folders_of(app), path));
}

CommandResult<LocalStorageDir> reset_local_storage_dir(const fw::AppHandle& app) {
  return to_command_result(reset_local_storage_dir(folders_of(app)));
}

// Gets the dialogs but no application folders, so putting a picked folder to use takes a separate
// call of set_local_storage_dir.
CommandResult<std::optional<std::string>> pick_local_storage_dir(fw::Dialogs& dialogs, const fw::WindowRef*) {
  // The picker comes up with the dialog's defaults: no owner window, title or starting folder.
  return to_command_result(picked_folder_answer(dialogs.pick_folder(nullptr)));
}

}  // namespace qls::local_store
