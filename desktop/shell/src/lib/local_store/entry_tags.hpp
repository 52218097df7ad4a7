#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "local_store/command_types.hpp"
#include "local_store/store_error.hpp"
#include "local_store/store_paths.hpp"

// Integrity tags of index entries: HMAC-SHA256 over an entry's id and key
// envelope, under a random key kept in the user's folder. They show
// accidental edits; the key lies beside the index, so they are no defence
// against someone who can write the folder.
namespace qls::local_store {

using MacKey = std::vector<std::uint8_t>;

// The user's tag key from index_mac_key.json, made (32 random bytes) when the file is missing.
StoreResult<MacKey> load_or_create_mac_key(const UserFolder& folder);

// Base64 of HMAC-SHA256 over "id|title_encrypted|eph_classical_public|eph_pq_ciphertext|wrapped_dek".
std::string compute_entry_mac(const MacKey& key, const LocalVaultMeta& entry);

// Clears every entry's colour (the store keeps none) and sets its fresh tag.
StoreStatus sign_entries(const UserFolder& folder, std::vector<LocalVaultMeta>& entries);

// How one entry's stored tag compares with a fresh one.
StoreResult<IntegrityStatus> entry_integrity(const UserFolder& folder, const std::vector<LocalVaultMeta>& entries,
                                             const std::string& id);

}  // namespace qls::local_store
