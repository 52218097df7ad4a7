#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "local_store/command_types.hpp"
#include "local_store/store_error.hpp"
#include "local_store/store_records.hpp"

// The JSON forms of the store's files. Writers put every field in record
// order, absent optional values as null; the pretty form is indented by two
// blanks with no newline at the end. Readers take one JSON value with nothing
// but white space around it, read a record from an object by key (unknown keys
// ignored) or from an array of its field values in order, and refuse a key
// given twice, a missing required field or a value of the wrong type.
namespace qls::local_store {

StoreResult<LocalProfile> parse_local_profile(std::string_view text);
StoreResult<LocalVaultMeta> parse_vault_meta(std::string_view text);
StoreResult<std::vector<LocalVaultMeta>> parse_vault_index(std::string_view text);
StoreResult<LocalStoreMeta> parse_store_meta(std::string_view text);
StoreResult<LocalStoreConfig> parse_store_config(std::string_view text);
// The `mac_key` text of index_mac_key.json.
StoreResult<std::string> parse_mac_key_file(std::string_view text);

StoreResult<std::string> pretty_local_profile(const LocalProfile& profile);
StoreResult<std::string> pretty_vault_index(const std::vector<LocalVaultMeta>& vaults);
StoreResult<std::string> pretty_store_meta(const LocalStoreMeta& meta);
StoreResult<std::string> pretty_store_config(const LocalStoreConfig& config);
StoreResult<std::string> compact_mac_key_file(const std::string& mac_key_hex);
StoreResult<std::string> compact_vault_meta(const LocalVaultMeta& meta);
// A list of entries as a compact JSON array (the vault list's answer).
StoreResult<std::string> compact_vault_list(const std::vector<LocalVaultMeta>& vaults);

}  // namespace qls::local_store
