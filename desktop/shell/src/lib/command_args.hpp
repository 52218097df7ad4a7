#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "local_store/command_types.hpp"
#include "qls/framework/json_args.hpp"

// Readers of the record arguments. A record is a JSON object read by its
// snake_case keys in any order (unknown keys ignored), or an array of its field
// values in field order. Failures throw fw::ValueError.
namespace qls::shell {

local_store::LocalProfile read_local_profile(const nlohmann::json& value);
local_store::RotatedVaultEntry read_rotated_vault_entry(const nlohmann::json& value);
std::vector<local_store::RotatedVaultEntry> read_rotated_vault_entries(const nlohmann::json& value);

// The nine optional fields of `update_local_vault_meta`, in reading order.
local_store::VaultMetaUpdate read_vault_meta_update(const fw::ArgumentReader& arguments);

}  // namespace qls::shell
