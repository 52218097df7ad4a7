#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "local_store/command_types.hpp"
#include "local_store/store_error.hpp"
#include "local_store/store_paths.hpp"

// The active user's vaults: index entries in P/vaults/index.json and one blob
// per vault, P/vaults/(id).md (an older (id).bin is still read). An id only
// becomes a file name when it passes the user-name rule.
namespace qls::local_store {

StoreResult<std::vector<LocalVaultMeta>> list_local_vaults(const StoreFolders& folders);
StoreResult<LocalVaultMeta> get_local_vault_detail(const StoreFolders& folders, const std::string& id);
StoreResult<std::vector<std::uint8_t>> get_local_vault_blob(const StoreFolders& folders, const std::string& id);
// A new entry ("private", "standard", 50 versions, no blob yet); answers its id.
StoreResult<std::string> save_local_vault(const StoreFolders& folders, const std::string& title_encrypted,
                                          const std::string& eph_classical_public,
                                          const std::string& eph_pq_ciphertext, const std::string& wrapped_dek);
StoreStatus save_local_vault_blob(const StoreFolders& folders, const std::string& id, std::string_view blob);
StoreStatus update_local_vault_meta(const StoreFolders& folders, const std::string& id, const VaultMetaUpdate& update);
StoreStatus delete_local_vault(const StoreFolders& folders, const std::string& id);
StoreResult<IntegrityStatus> verify_local_vault_integrity(const StoreFolders& folders, const std::string& id);
StoreResult<StorageSummary> get_local_storage_summary(const StoreFolders& folders);

}  // namespace qls::local_store
