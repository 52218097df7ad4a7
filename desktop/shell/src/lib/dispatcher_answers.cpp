/*
 * Turns the local store's records into JSON objects, one overload per type, for the answer
 * template to send. Nested records, optional fields and lists go back through answer_json, so a
 * type is converted the same way wherever it appears. The key strings are the names the page
 * reads, so renaming a C++ field must leave them unchanged.
 */
#include "dispatcher_answers.hpp"

namespace qls::shell {

AnswerJson answer_json(const local_store::Argon2Params& params) {
  // Each inner pair starts with a string, which makes the JSON library read the braces as an
  // object and not as an array of arrays.
  return {{"m_cost", params.m_cost}, {"t_cost", params.t_cost}, {"p_cost", params.p_cost}};
}

AnswerJson answer_json(const local_store::LocalProfile& profile) {
  return {
      {"username", profile.username},
      {"argon2_salt", profile.argon2_salt},
      {"argon2_params", answer_json(profile.argon2_params)},
      {"classical_public_key", profile.classical_public_key},
      {"pq_public_key", profile.pq_public_key},
      {"classical_priv_encrypted", profile.classical_priv_encrypted},
      {"pq_priv_encrypted", profile.pq_priv_encrypted},
      {"key_version", profile.key_version},
      {"created_at", profile.created_at},
  };
}

// Optional fields keep their key when empty and carry null, so the object has the same thirteen
// keys for every vault.
AnswerJson answer_json(const local_store::LocalVaultMeta& meta) {
  return {
      {"id", meta.id},
      {"title_encrypted", meta.title_encrypted},
      {"eph_classical_public", meta.eph_classical_public},
      {"eph_pq_ciphertext", meta.eph_pq_ciphertext},
      {"wrapped_dek", meta.wrapped_dek},
      {"vault_color", answer_json(meta.vault_color)},
      {"vault_note_encrypted", answer_json(meta.vault_note_encrypted)},
      {"vault_sharing_mode", meta.vault_sharing_mode},
      {"vault_encryption_mode", meta.vault_encryption_mode},
      {"max_versions", meta.max_versions},
      {"created_at", meta.created_at},
      {"updated_at", meta.updated_at},
      {"entry_mac", answer_json(meta.entry_mac)},
  };
}

AnswerJson answer_json(const local_store::LocalStorageDir& dir) {
  return {{"path", dir.path}, {"is_override", dir.is_override}};
}

AnswerJson answer_json(const local_store::VaultStorageUsage& usage) {
  return {
      {"id", usage.id},
      {"title_encrypted", usage.title_encrypted},
      {"version_count", usage.version_count},
      {"total_bytes", usage.total_bytes},
  };
}

AnswerJson answer_json(const local_store::StorageSummary& summary) {
  // The list goes through the vector template, which calls the usage overload for each element.
  return {{"vaults", answer_json(summary.vaults)}, {"total_bytes", summary.total_bytes}};
}

AnswerJson answer_json(local_store::IntegrityStatus status) {
  switch (status) {
    case local_store::IntegrityStatus::ok:
      return "ok";
    case local_store::IntegrityStatus::missing_mac:
      return "missing_mac";
    case local_store::IntegrityStatus::tampered:
      return "tampered";
    case local_store::IntegrityStatus::not_found:
      break;
  }
  // Reached for not_found and also for a value outside the enumerators, so an unexpected status is
  // never reported as "ok".
  return "not_found";
}

}  // namespace qls::shell
