/*
 * Plain records without behaviour that pass between the commands and the store functions.
 * LocalVaultMeta is the central one, a vault's entry in the index, and RotatedVaultEntry and
 * VaultMetaUpdate carry new values for parts of it. Optional fields keep "absent" apart from an
 * empty string or zero.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Records that the local-store commands take and answer. Their JSON forms use
// the snake_case field names below, in this order.
namespace qls::local_store {

struct Argon2Params {
  std::uint32_t m_cost = 0;
  std::uint32_t t_cost = 0;
  std::uint32_t p_cost = 0;
};

struct LocalProfile {
  std::string username;
  std::string argon2_salt;
  Argon2Params argon2_params;
  std::string classical_public_key;
  std::string pq_public_key;
  std::string classical_priv_encrypted;
  std::string pq_priv_encrypted;
  std::uint32_t key_version = 0;
  std::string created_at;
};

// The integrity tag covers the id, the title and the three key envelope fields. The colour, note,
// modes, version limit and times lie outside it, so changing them leaves the tag valid.
struct LocalVaultMeta {
  std::string id;
  std::string title_encrypted;
  std::string eph_classical_public;
  std::string eph_pq_ciphertext;
  std::string wrapped_dek;
  // Reset by sign_entries and on import.
  std::optional<std::string> vault_color;
  std::optional<std::string> vault_note_encrypted;
  std::string vault_sharing_mode = "private";
  std::string vault_encryption_mode = "standard";
  std::uint32_t max_versions = 0;
  std::string created_at;
  std::string updated_at;
  // Base64 text set by sign_entries; when absent, entry_integrity answers missing_mac.
  std::optional<std::string> entry_mac;
};

struct RotatedVaultEntry {
  std::string id;
  std::string title_encrypted;
  std::optional<std::string> vault_note_encrypted;
};

// The optional fields of `update_local_vault_meta`; absent ones stay as stored.
struct VaultMetaUpdate {
  std::optional<std::string> vault_color;
  std::optional<std::string> vault_note_encrypted;
  std::optional<std::string> vault_sharing_mode;
  std::optional<std::string> vault_encryption_mode;
  std::optional<std::uint32_t> max_versions;
  std::optional<std::string> title_encrypted;
  std::optional<std::string> eph_classical_public;
  std::optional<std::string> eph_pq_ciphertext;
  std::optional<std::string> wrapped_dek;
};

struct LocalStorageDir {
  std::string path;
  bool is_override = false;
};

struct VaultStorageUsage {
  std::string id;
  std::string title_encrypted;
  std::uint32_t version_count = 0;
  std::uint64_t total_bytes = 0;
};

struct StorageSummary {
  std::vector<VaultStorageUsage> vaults;
  std::uint64_t total_bytes = 0;
};

// `tampered` means the stored tag differs from a fresh one; `not_found` means the index has no
// entry with that id.
enum class IntegrityStatus { ok, missing_mac, tampered, not_found };

}  // namespace qls::local_store
