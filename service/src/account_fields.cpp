#include "account_fields.h"

#include "api_error.h"

std::string checked_username(const std::string &username) {
  if (username.size() < 3) throw bad_request("Username must be at least 3 characters");
  if (username.size() > 64) throw bad_request("Username must be at most 64 characters");
  for (char c : username) {
    bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '.' || c == '-' || c == '_';
    if (!allowed)
      throw bad_request("Username may use letters, numbers, dots, dashes, and underscores only");
  }
  return username;
}

std::string fold_case(std::string text) {
  for (char &c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

void require_free_username(Transaction &tx, const std::string &username) {
  if (tx.scalar("SELECT 1 FROM accounts WHERE username = ? OR username_folded = ?", username,
                fold_case(username)))
    throw conflict("Username already taken");
}

Json checked_argon2_params(const Json &params) {
  JsonFields fields(params, {"m_cost", "t_cost", "p_cost"});
  return {{"m_cost", fields.integer("m_cost", 1, 1 << 24)},
          {"t_cost", fields.integer("t_cost", 1, 1000)},
          {"p_cost", fields.integer("p_cost", 1, 255)}};
}

KeyRecord read_key_record(const JsonFields &fields) {
  KeyRecord record;
  record.classical_public_key = fields.base64("classical_public_key", kClassicalPublic, kClassicalPublic);
  record.pq_public_key = fields.base64("pq_public_key", kPqPublic, kPqPublic);
  record.classical_priv_encrypted =
      fields.base64("classical_priv_encrypted", kClassicalPrivSealed, kClassicalPrivSealed);
  record.pq_priv_encrypted = fields.base64("pq_priv_encrypted", kPqPrivSealed, kPqPrivSealed);
  return record;
}
