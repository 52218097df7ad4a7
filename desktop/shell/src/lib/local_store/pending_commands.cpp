// Bodies of commands whose store code has not landed yet: each answers a
// failure naming the command. Remove a body here when its real one is added.
#include "local_store/commands.hpp"

namespace qls::local_store {
namespace {
// Builds the message from the command's name, as in "list_local_vaults is not available yet".
// Failure converts to every result type used below, so one helper serves them all.
fw::Failure not_available(const char* command) { return {std::string(command) + " is not available yet"}; }
}  // namespace

// Parameters are left unnamed here and below because no argument is looked at; the answer is the
// same for every input.
CommandResult<LocalProfile> set_active_user(const fw::AppHandle&, const std::string&) {
  return not_available("set_active_user");
}
// A failure, not an empty optional, so a caller cannot take this answer for "no profile exists".
CommandResult<std::optional<LocalProfile>> get_local_profile(const fw::AppHandle&) {
  return not_available("get_local_profile");
}
// Nothing is written, and the failure keeps the caller from believing that the profile was saved.
CommandResult<Done> save_local_profile(const fw::AppHandle&, const LocalProfile&) {
  return not_available("save_local_profile");
}
CommandResult<std::vector<std::string>> list_local_profiles(const fw::AppHandle&) {
  return not_available("list_local_profiles");
}
CommandResult<Done> delete_local_profile(const fw::AppHandle&) { return not_available("delete_local_profile"); }
// Shares its name with the function that takes StoreFolders; the first parameter's type keeps the
// two overloads apart.
CommandResult<Done> apply_local_password_rotation(const fw::AppHandle&, const LocalProfile&,
                                                  const std::vector<RotatedVaultEntry>&) {
  return not_available("apply_local_password_rotation");
}
// An empty list would read as a store without vaults, hence the failure.
CommandResult<std::vector<LocalVaultMeta>> list_local_vaults(const fw::AppHandle&) {
  return not_available("list_local_vaults");
}
CommandResult<std::string> save_local_vault(const fw::AppHandle&, const std::string&, const std::string&,
                                            const std::string&, const std::string&) {
  return not_available("save_local_vault");
}
CommandResult<LocalVaultMeta> get_local_vault_detail(const fw::AppHandle&, const std::string&) {
  return not_available("get_local_vault_detail");
}
CommandResult<Done> update_local_vault_meta(const fw::AppHandle&, const std::string&, const VaultMetaUpdate&) {
  return not_available("update_local_vault_meta");
}
CommandResult<Done> delete_local_vault(const fw::AppHandle&, const std::string&) {
  return not_available("delete_local_vault");
}
// Fails rather than returning zero bytes, which could pass for an empty blob.
CommandResult<std::vector<std::uint8_t>> get_local_vault_blob(const fw::AppHandle&, const std::string&) {
  return not_available("get_local_vault_blob");
}
CommandResult<Done> save_local_vault_blob(const fw::AppHandle&, const std::string&, const std::vector<std::uint8_t>&) {
  return not_available("save_local_vault_blob");
}
// No IntegrityStatus is produced, so the answer says nothing about the vault's condition.
CommandResult<IntegrityStatus> verify_local_vault_integrity(const fw::AppHandle&, const std::string&) {
  return not_available("verify_local_vault_integrity");
}
CommandResult<StorageSummary> get_local_storage_summary(const fw::AppHandle&) {
  return not_available("get_local_storage_summary");
}
CommandResult<LocalStorageDir> get_local_storage_dir(const fw::AppHandle&) {
  return not_available("get_local_storage_dir");
}
CommandResult<LocalStorageDir> set_local_storage_dir(const fw::AppHandle&, const std::string&) {
  return not_available("set_local_storage_dir");
}
CommandResult<LocalStorageDir> reset_local_storage_dir(const fw::AppHandle&) {
  return not_available("reset_local_storage_dir");
}
// Unlike the others this takes the dialogs and a window pointer. No dialog is opened and the
// pointer is not read, so null is fine.
CommandResult<std::optional<std::string>> pick_local_storage_dir(fw::Dialogs&, const fw::WindowRef*) {
  return not_available("pick_local_storage_dir");
}

}  // namespace qls::local_store
