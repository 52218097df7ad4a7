#include "oidc_enrolment.h"

#include "json_fields.h"

namespace {

// The same rules as registration, so both kinds of account share one name space.
std::string checked_username(const std::string &username) {
  if (username.size() < 3) throw bad_request("Username must be at least 3 characters");
  if (username.size() > 64) throw bad_request("Username must be at most 64 characters");
  for (char c : username) {
    bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '.' || c == '-' || c == '_';
    if (!allowed) throw bad_request("Username may use letters, numbers, dots, dashes, and underscores only");
  }
  return username;
}

std::string fold_case(std::string text) {
  for (char &c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

}  // namespace

Json enrol_federated_account(ServiceContext &context, const ApiRequest &req) {
  const AuthenticatedAccount account = context.authenticate(req, /*allow_without_keys=*/true);
  const Json body = req.json();
  const JsonFields fields(body, {"username", "argon2_salt", "argon2_params", "classical_public_key", "pq_public_key",
                                 "classical_priv_encrypted", "pq_priv_encrypted"});
  const std::string username = checked_username(fields.string("username", 256));
  const std::string argon2_salt = fields.base64("argon2_salt", 16, 64);
  const JsonFields params(fields.object("argon2_params"), {"m_cost", "t_cost", "p_cost"});
  const Json argon2_params = {{"m_cost", params.integer("m_cost", 1, 1 << 24)},
                              {"t_cost", params.integer("t_cost", 1, 1000)},
                              {"p_cost", params.integer("p_cost", 1, 255)}};
  const std::string classical_public_key = fields.base64("classical_public_key", 32, 32);
  const std::string pq_public_key = fields.base64("pq_public_key", 1184, 1184);
  const std::string classical_priv_encrypted = fields.base64("classical_priv_encrypted", 60, 60);
  const std::string pq_priv_encrypted = fields.base64("pq_priv_encrypted", 2428, 2428);

  context.db.write([&](Transaction &tx) {
    // Only an identity that came through a provider and has no keys may choose them, once.
    const bool federated_without_keys =
        tx.scalar("SELECT 1 FROM accounts a JOIN oidc_identities i ON i.account_id = a.id "
                  "WHERE a.id = ? AND a.classical_public_key IS NULL",
                  account.id)
            .has_value();
    if (!federated_without_keys) throw conflict("This account is already set up");
    if (tx.scalar("SELECT 1 FROM accounts WHERE username = ? OR username_folded = ?", username, fold_case(username)))
      throw conflict("Username already taken");
    tx.run("UPDATE accounts SET username = ?, username_folded = ?, argon2_salt = ?, argon2_params = ?, "
           "classical_public_key = ?, pq_public_key = ?, classical_priv_encrypted = ?, pq_priv_encrypted = ?, "
           "key_version = 1 WHERE id = ? AND classical_public_key IS NULL",
           username, fold_case(username), argon2_salt, argon2_params.dump(), classical_public_key, pq_public_key,
           classical_priv_encrypted, pq_priv_encrypted, account.id);
  });
  return {{"username", username}};
}
