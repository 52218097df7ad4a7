/*
 * Gives a federated account its user name, password-derivation settings and key record in one
 * update. The request is authenticated and every field checked before the write transaction opens,
 * so malformed input changes nothing.
 */
#include "oidc_enrolment.h"

#include "account_fields.h"

Json enrol_federated_account(ServiceContext &context, const ApiRequest &req) {
  // The account has no keys before this call succeeds, so authentication must be told to accept
  // that.
  const AuthenticatedAccount account = context.authenticate(req, /*allow_without_keys=*/true);
  const Json body = req.json();
  const JsonFields fields(body, {"username", "argon2_salt", "argon2_params", "classical_public_key", "pq_public_key",
                                 "classical_priv_encrypted", "pq_priv_encrypted"});
  const std::string username = checked_username(fields.string("username", 256));
  const std::string argon2_salt = fields.base64("argon2_salt", 16, 64);
  const Json argon2_params = checked_argon2_params(fields.object("argon2_params"));
  const KeyRecord keys = read_key_record(fields);

  context.db.write([&](Transaction &tx) {
    // Only an identity that came through a provider and has no keys may choose them, once.
    const bool federated_without_keys =
        tx.scalar("SELECT 1 FROM accounts a JOIN oidc_identities i ON i.account_id = a.id "
                  "WHERE a.id = ? AND a.classical_public_key IS NULL",
                  account.id)
            .has_value();
    if (!federated_without_keys) throw conflict("This account is already set up");
    // Checked in the same transaction that stores the name, after the account itself has been
    // found eligible.
    require_free_username(tx, username);
    // Setting classical_public_key is what closes enrolment: a repeated call no longer finds it
    // NULL and ends in the conflict above.
    tx.run("UPDATE accounts SET username = ?, username_folded = ?, argon2_salt = ?, argon2_params = ?, "
           "classical_public_key = ?, pq_public_key = ?, classical_priv_encrypted = ?, pq_priv_encrypted = ?, "
           "key_version = 1 WHERE id = ? AND classical_public_key IS NULL",
           username, fold_case(username), argon2_salt, argon2_params.dump(), keys.classical_public_key,
           keys.pq_public_key, keys.classical_priv_encrypted, keys.pq_priv_encrypted, account.id);
  });
  return {{"username", username}};
}
