// Accounts, keys, sign-in, refresh and the profile (/api/auth/...).
#include "account_fields.h"
#include "crypto.h"
#include "encoding.h"
#include "json_fields.h"
#include "objects.h"
#include "routes.h"

namespace {

// The salt goes in as its stored base64 text, not as decoded bytes. Registration and login must
// build the hash alike, so any change here makes the stored hashes useless.
std::string auth_hash(const std::string &salt, const std::string &auth_token) {
  return sha256_hex(salt + auth_token);
}

// A missing row is reported as an expired session, because the account can be deleted after the
// caller was authenticated. A null username becomes an empty string.
Json profile_of(Connection &c, const std::string &account_id) {
  Query q = c.query("SELECT username, first_name, last_name, email FROM accounts WHERE id = ?",
                    account_id);
  if (!q.next()) throw unauthorized("Your session has expired — please sign in again");
  return {{"username", q.optional_text(0).value_or("")},
          {"first_name", q.text(1)},
          {"last_name", q.text(2)},
          {"email", q.text(3)}};
}

// Login throws this for an unknown name, an account without a stored hash and a wrong token alike,
// so the answer does not say which it was.
const ApiError kInvalidCredentials(403, "invalid_credentials", "Invalid username or password");

}  // namespace

void register_accounts_routes(Router &router, ServiceContext &ctx) {
  router.add("GET", "/api/auth/salt", BodyKind::none, [&ctx](ApiRequest &req, auto &res) {
    auto username = req.query_value("username");
    if (!username || username->empty()) throw bad_request("Missing query \"username\"");
    ctx.db.read([&](Connection &c) {
      Query q = c.query(
          "SELECT argon2_salt, argon2_params FROM accounts "
          "WHERE username = ? AND argon2_salt IS NOT NULL",
          *username);
      // Also reached for an account whose argon2_salt is null, since the query filters those out.
      if (!q.next()) throw not_found("Unknown user");
      send_json(res, 200,
                {{"argon2_salt", q.text(0)}, {"argon2_params", Json::parse(q.text(1))}});
    });
  });

  router.add("POST", "/api/auth/register", BodyKind::json, [&ctx](ApiRequest &req, auto &res) {
    Json body = req.json();
    JsonFields fields(body, {"username", "argon2_salt", "argon2_params", "classical_public_key",
                             "pq_public_key", "classical_priv_encrypted", "pq_priv_encrypted",
                             "auth_token", "turnstile_token", "key_version"});
    std::string username = checked_username(fields.string("username", 256));
    std::string salt = fields.base64("argon2_salt", 16, 64);
    Json params = checked_argon2_params(fields.object("argon2_params"));
    KeyRecord keys = read_key_record(fields);
    std::string token = fields.sha256_hex("auth_token");
    fields.optional_string("turnstile_token");  // no bot check is configured
    // An absent key_version counts as 1, matching the literal 1 that the INSERT writes.
    if (fields.optional_integer("key_version", 1, 1).value_or(1) != 1)
      throw bad_request("A new account starts at key version 1");

    // Made here and kept apart from argon2_salt, which comes from the client and is handed back by
    // /api/auth/salt. In padded base64, 16 bytes give 24 characters, the length of the filler salt
    // in login.
    std::string auth_salt = base64_encode(random_bytes(16));
    ctx.db.write([&](Transaction &tx) {
      // Runs in the same transaction as the INSERT, so the name is checked against the same state
      // that the new row is written to.
      require_free_username(tx, username);
      tx.run(
          "INSERT INTO accounts (id, username, username_folded, auth_salt, auth_hash, "
          "argon2_salt, argon2_params, classical_public_key, pq_public_key, "
          "classical_priv_encrypted, pq_priv_encrypted, key_version, created_at) "
          "VALUES (?,?,?,?,?,?,?,?,?,?,?,1,?)",
          new_uuid(), username, fold_case(username), auth_salt, auth_hash(auth_salt, token), salt,
          params.dump(), keys.classical_public_key, keys.pq_public_key,
          keys.classical_priv_encrypted, keys.pq_priv_encrypted, ctx.now_text());
    });
    send_json(res, 201, {{"username", username}});
  });

  router.add("POST", "/api/auth/login", BodyKind::json, [&ctx](ApiRequest &req, auto &res) {
    Json body = req.json();
    JsonFields fields(body, {"username", "auth_token"});
    std::string username = fields.string("username", 256);
    // Read as a plain string, unlike at registration, so a token of the wrong shape simply ends as
    // a mismatch below.
    std::string token = fields.string("auth_token", 256);
    // A write transaction although the account is only read, because issue_session needs one.
    Json answer = ctx.db.write([&](Transaction &tx) {
      Query q = tx.query(
          "SELECT id, auth_salt, auth_hash, classical_priv_encrypted, pq_priv_encrypted, "
          "classical_public_key, pq_public_key FROM accounts WHERE username = ?",
          username);
      bool known = q.next() && !q.is_null(2);
      // The fillers have the lengths of real values, 24 characters of salt and 64 of hex, to keep
      // the work alike. The test of known comes last in the condition below: placed first, its
      // short circuit would skip the hash. It also keeps a match against the filler from counting
      // as a sign-in.
      std::string salt = known ? q.text(1) : std::string(24, 'x');
      std::string expected = known ? q.text(2) : std::string(64, '0');
      // Hashed and compared even for unknown names, so timing does not tell them apart.
      bool valid = constant_time_equal(auth_hash(salt, token), expected) && known;
      if (!valid) throw kInvalidCredentials;
      std::string account_id = q.text(0);
      // The encrypted private keys leave the server only after the token has matched, so this must
      // stay below the throw.
      Json keys = {{"classical_priv_encrypted", q.text(3)},
                   {"pq_priv_encrypted", q.text(4)},
                   {"classical_public_key", q.text(5)},
                   {"pq_public_key", q.text(6)}};
      SessionTokens session = ctx.tokens.issue_session(tx, account_id);
      keys["access_token"] = session.access_token;
      keys["refresh_token"] = session.refresh_token;
      return keys;
    });
    send_json(res, 200, answer);
  });

  router.add("POST", "/api/auth/refresh", BodyKind::json, [&ctx](ApiRequest &req, auto &res) {
    Json body = req.json();
    JsonFields fields(body, {"refresh_token"});
    auto account_id = ctx.tokens.verify_refresh(fields.string("refresh_token", 512));
    if (!account_id) throw unauthorized("Your session has expired — please sign in again");
    // Only an access token is returned; the client goes on using the refresh token it sent.
    send_json(res, 200, {{"access_token", ctx.tokens.issue_access(*account_id)}});
  });

  router.add("GET", "/api/auth/keys", BodyKind::none, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    ctx.db.read([&](Connection &c) {
      Query q = c.query(
          "SELECT argon2_salt, argon2_params, classical_priv_encrypted, pq_priv_encrypted, "
          "classical_public_key, pq_public_key FROM accounts WHERE id = ?",
          account.id);
      // The row is read after authenticate has returned, so the account may be gone by now.
      if (!q.next()) throw unauthorized("Your session has expired — please sign in again");
      send_json(res, 200,
                {{"argon2_salt", q.text(0)},
                 {"argon2_params", Json::parse(q.text(1))},
                 {"classical_priv_encrypted", q.text(2)},
                 {"pq_priv_encrypted", q.text(3)},
                 {"classical_public_key", q.text(4)},
                 {"pq_public_key", q.text(5)}});
    });
  });

  router.add("GET", "/api/auth/profile", BodyKind::none, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    send_json(res, 200, ctx.db.read([&](Connection &c) { return profile_of(c, account.id); }));
  });

  router.add("PUT", "/api/auth/profile", BodyKind::json, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    Json body = req.json();
    JsonFields fields(body, {"first_name", "last_name", "email"});
    // An absent field and one made of blanks both become an empty string, so this PUT replaces all
    // three columns: leaving out email clears it. For "  Ann " begin is 2 and end is 4, which
    // gives the 3 characters "Ann".
    auto trimmed = [&](const char *key) {
      std::string text = fields.optional_string(key, 256).value_or("");
      auto begin = text.find_first_not_of(" \t\r\n");
      auto end = text.find_last_not_of(" \t\r\n");
      return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
    };
    std::string first = trimmed("first_name"), last = trimmed("last_name"), email = trimmed("email");
    // Empty is let through so that an address can be removed; otherwise only the presence of "@"
    // is tested.
    if (!email.empty() && email.find('@') == std::string::npos)
      throw bad_request("Enter a valid e-mail address");
    Json profile = ctx.db.write([&](Transaction &tx) {
      tx.run("UPDATE accounts SET first_name = ?, last_name = ?, email = ? WHERE id = ?", first,
             last, email, account.id);
      // Reads back within the transaction. An UPDATE that matches no row raises no error by
      // itself, so a deleted account is noticed here, as a 401.
      return profile_of(tx.connection, account.id);
    });
    send_json(res, 200, profile);
  });

  router.add("DELETE", "/api/auth/profile", BodyKind::json, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req, true);
    ctx.db.write([&](Transaction &tx) {
      // Objects and refresh tokens are removed while the account row they belong to still exists;
      // the row goes last, in the same transaction.
      drop_account_objects(tx, ctx.store, account.id);
      ctx.tokens.revoke_refresh_tokens(tx, account.id);
      tx.run("DELETE FROM accounts WHERE id = ?", account.id);
    });
    send_no_content(res);
  });
}
