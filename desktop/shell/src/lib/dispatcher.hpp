#pragma once

#include <optional>
#include <string_view>

#include "qls/framework/command.hpp"

namespace qls::shell {

// The shell's 26 commands.
enum class Command {
  sso_prepare,
  sso_wait,
  sso_cancel,
  set_active_user,
  get_local_profile,
  save_local_profile,
  list_local_profiles,
  delete_local_profile,
  apply_local_password_rotation,
  list_local_vaults,
  save_local_vault,
  get_local_vault_detail,
  update_local_vault_meta,
  delete_local_vault,
  get_local_vault_blob,
  save_local_vault_blob,
  verify_local_vault_integrity,
  get_local_storage_summary,
  get_local_storage_dir,
  set_local_storage_dir,
  reset_local_storage_dir,
  pick_local_storage_dir,
  export_vault_file,
  import_vault_file,
  save_export_file,
  is_wsl_environment,
};

// The command of exactly this name (case-sensitive), or nothing.
std::optional<Command> match_command(std::string_view name);

// The shell's one command handler. Answers the request once and returns true
// for a known command (`sso_wait` answers later, from the task runtime);
// returns false for any other name without touching the responder.
bool dispatch_command(fw::InvokeRequest& request);

}  // namespace qls::shell
