#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "local_store/command_types.hpp"
#include "qls/framework/app_handle.hpp"
#include "qls/framework/command_result.hpp"

// Bodies of the local-store commands, called by `dispatch_command` with their
// arguments already read. Errors are the store's texts ("IO error: ...",
// "JSON error: ...", "Not found: ...", "Invalid username: ...").
namespace qls::local_store {

using fw::CommandResult;
using fw::Done;

CommandResult<LocalProfile> set_active_user(const fw::AppHandle& app, const std::string& username);
CommandResult<std::optional<LocalProfile>> get_local_profile(const fw::AppHandle& app);
CommandResult<Done> save_local_profile(const fw::AppHandle& app, const LocalProfile& profile);
CommandResult<std::vector<std::string>> list_local_profiles(const fw::AppHandle& app);
CommandResult<Done> delete_local_profile(const fw::AppHandle& app);
CommandResult<Done> apply_local_password_rotation(const fw::AppHandle& app, const LocalProfile& new_profile,
                                                  const std::vector<RotatedVaultEntry>& updated_vaults);

// A command answer that is already compact JSON text.
struct JsonAnswerText {
  std::string text;
};

// The vault list is answered as ready JSON text: thousands of entries with
// their key envelopes need no JSON tree on the way out.
CommandResult<JsonAnswerText> list_local_vaults(const fw::AppHandle& app);
CommandResult<std::string> save_local_vault(const fw::AppHandle& app, const std::string& title_encrypted,
                                            const std::string& eph_classical_public,
                                            const std::string& eph_pq_ciphertext, const std::string& wrapped_dek);
CommandResult<LocalVaultMeta> get_local_vault_detail(const fw::AppHandle& app, const std::string& id);
CommandResult<Done> update_local_vault_meta(const fw::AppHandle& app, const std::string& id,
                                            const VaultMetaUpdate& update);
CommandResult<Done> delete_local_vault(const fw::AppHandle& app, const std::string& id);
CommandResult<std::vector<std::uint8_t>> get_local_vault_blob(const fw::AppHandle& app, const std::string& id);
CommandResult<Done> save_local_vault_blob(const fw::AppHandle& app, const std::string& id,
                                          const std::vector<std::uint8_t>& blob);
CommandResult<IntegrityStatus> verify_local_vault_integrity(const fw::AppHandle& app, const std::string& id);
CommandResult<StorageSummary> get_local_storage_summary(const fw::AppHandle& app);

CommandResult<LocalStorageDir> get_local_storage_dir(const fw::AppHandle& app);
CommandResult<LocalStorageDir> set_local_storage_dir(const fw::AppHandle& app, const std::string& path);
CommandResult<LocalStorageDir> reset_local_storage_dir(const fw::AppHandle& app);
// The folder picker is shown modally and blocks until closed; nothing when cancelled.
CommandResult<std::optional<std::string>> pick_local_storage_dir(fw::Dialogs& dialogs, const fw::WindowRef* parent);

}  // namespace qls::local_store
