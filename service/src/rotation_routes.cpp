// Password change (/api/auth/rotation-manifest, /api/auth/rotate-credentials): the page re-seals
// everything that depends on the password-derived keys and sends it back; the service applies it
// whole, in one transaction, or not at all.
#include "rotation_routes.h"

#include <map>
#include <set>

#include "account_fields.h"
#include "crypto.h"
#include "encoding.h"
#include "json_fields.h"

namespace {

// Passed as both minimum and maximum, so a wrapped key of any other length is refused.
constexpr size_t kWrappedFileKey = 60;
constexpr size_t kMaxSealedText = 64 * 1024;
constexpr size_t kNewSaltBytes = 32;
// Compared as a whole with what the page sends and then stored with the account, so a change here
// also refuses pages that still send the old values.
const Json kAccountArgon2Params = {{"m_cost", 65536}, {"t_cost", 3}, {"p_cost", 4}};
constexpr const char *kKeyWrap = "hkdf-attachment-v1";

const ApiError kWrongCurrentPassword(403, "invalid_credentials", "Current password is incorrect");
// Answers both a key version that has moved on and id lists that no longer match the stored ones.
const ApiError kChangedMeanwhile(409, "conflict",
                                 "Your vaults changed during the password change; nothing was changed");

// Every vault file of the account whose key is sealed under a password-derived key. Share and
// publication copies live in their own tables and carry no such key.
std::vector<std::pair<std::string, Json>> owner_wrapped_files(Connection &c, const std::string &account_id) {
  // The manifest and the rotation both take their file list from here, so the page is asked for
  // exactly the keys that are later required of it. A filter added to only one of them would make
  // rotations fail with a conflict.
  std::vector<std::pair<std::string, Json>> files;
  Query q = c.query(
      "SELECT a.id, a.encryption_meta FROM attachments a JOIN vaults v ON v.id = a.vault_id "
      "WHERE v.account_id = ? ORDER BY a.id",
      account_id);
  while (q.next()) {
    // With exceptions turned off, unreadable text gives a discarded value, which is not an object.
    // Such a file is skipped, as is one without a wrapped key, and neither blocks the password
    // change.
    Json meta = Json::parse(q.text(1), nullptr, false);
    if (meta.is_object() && meta.contains("wrapped_key_b64") && meta["wrapped_key_b64"].is_string())
      files.emplace_back(q.text(0), std::move(meta));
  }
  return files;
}

std::set<std::string> vault_ids(Connection &c, const std::string &account_id) {
  std::set<std::string> ids;
  Query q = c.query("SELECT id FROM vaults WHERE account_id = ?", account_id);
  while (q.next()) ids.insert(q.text(0));
  return ids;
}

struct VaultTexts {
  std::string id, title_encrypted;
  std::optional<std::string> note_encrypted;  // absent: no note
};

// The page's request after its shape has been checked; whether it fits the account is decided
// later, inside the transaction.
struct RotationRequest {
  std::string current_auth_token, new_auth_token, new_salt;
  std::string new_classical_priv, new_pq_priv;
  int64_t new_key_version = 0;
  std::vector<VaultTexts> vaults;
  std::vector<std::pair<std::string, std::string>> file_keys;  // id, wrapped key
};

// The explicit check is needed because a range-for over a nlohmann value also walks the members of
// an object and visits a lone number once. The result refers into the body, which must outlive it.
const Json &list_member(const Json &body, const char *key) {
  const Json &list = body.at(key);
  if (!list.is_array()) throw bad_request(std::string("Field \"") + key + "\" must be a list");
  return list;
}

RotationRequest read_rotation_request(const Json &body) {
  JsonFields fields(body, {"current_auth_token", "new_auth_token", "new_argon2_salt", "new_argon2_params",
                           "new_classical_priv_encrypted", "new_pq_priv_encrypted", "new_key_version",
                           "updated_vaults", "updated_attachments"});
  RotationRequest request;
  request.current_auth_token = fields.sha256_hex("current_auth_token");
  request.new_auth_token = fields.sha256_hex("new_auth_token");
  request.new_salt = fields.base64("new_argon2_salt", kNewSaltBytes, kNewSaltBytes);
  if (fields.object("new_argon2_params") != kAccountArgon2Params)
    throw bad_request("Field \"new_argon2_params\" must be {m_cost: 65536, t_cost: 3, p_cost: 4}");
  request.new_classical_priv =
      fields.base64("new_classical_priv_encrypted", kClassicalPrivSealed, kClassicalPrivSealed);
  request.new_pq_priv = fields.base64("new_pq_priv_encrypted", kPqPrivSealed, kPqPrivSealed);
  // The new version must be the stored one plus one, so 2 is the smallest that can follow a first
  // version of 1.
  request.new_key_version = fields.integer("new_key_version", 2, INT32_MAX);

  for (const Json &item : list_member(body, "updated_vaults")) {
    JsonFields vault(item, {"id", "title_encrypted", "vault_note_encrypted"});
    VaultTexts texts{vault.string("id", 128), vault.base64("title_encrypted", 28, kMaxSealedText), std::nullopt};
    // A missing, null or empty note all mean no note. The first read only tells empty from sealed
    // text, and its limit of 131072 leaves room for the base64 form: 65536 bytes take 87384
    // characters.
    if (vault.has("vault_note_encrypted") && !vault.is_null("vault_note_encrypted")) {
      auto note = vault.optional_string("vault_note_encrypted", kMaxSealedText * 2);
      if (note && !note->empty()) texts.note_encrypted = vault.base64("vault_note_encrypted", 28, kMaxSealedText);
    }
    request.vaults.push_back(std::move(texts));
  }
  for (const Json &item : list_member(body, "updated_attachments")) {
    JsonFields file(item, {"id", "wrapped_key_b64"});
    request.file_keys.emplace_back(file.string("id", 128),
                                   file.base64("wrapped_key_b64", kWrappedFileKey, kWrappedFileKey));
  }
  return request;
}

// Collects the ids and refuses duplicates. A set would swallow a repeated id and still equal the
// stored ids, leaving two values competing for one row.
template <class Items, class Id>
std::set<std::string> ids_of(const Items &items, Id id) {
  std::set<std::string> ids;
  for (const auto &item : items)
    if (!ids.insert(id(item)).second) throw bad_request("An id is listed twice");
  return ids;
}

}  // namespace

void register_rotation_routes(Router &router, ServiceContext &ctx) {
  router.add("GET", "/api/auth/rotation-manifest", BodyKind::none, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    // Account, vaults and files are read in one call. The page seals against this picture, and a
    // vault or wrapped file added afterwards shows up as a conflict when the rotation arrives.
    Json manifest = ctx.db.read([&](Connection &c) {
      Query q = c.query(
          "SELECT argon2_salt, argon2_params, classical_priv_encrypted, pq_priv_encrypted, key_version "
          "FROM accounts WHERE id = ?",
          account.id);
      // The account row can be gone although the request has just authenticated.
      if (!q.next()) throw unauthorized("Your session has expired — please sign in again");
      Json out = {{"argon2_salt", q.text(0)},
                  {"argon2_params", Json::parse(q.text(1))},
                  {"classical_priv_encrypted", q.text(2)},
                  {"pq_priv_encrypted", q.text(3)},
                  {"key_version", q.integer(4)}};
      Json vaults = Json::array();
      Query v = c.query(
          "SELECT id, title_encrypted, vault_note_encrypted FROM vaults WHERE account_id = ? ORDER BY id", account.id);
      while (v.next())
        vaults.push_back({{"id", v.text(0)},
                          {"title_encrypted", v.text(1)},
                          {"vault_note_encrypted", v.is_null(2) ? Json(nullptr) : Json(v.text(2))}});
      Json files = Json::array();
      for (auto &[id, meta] : owner_wrapped_files(c, account.id))
        files.push_back({{"id", id}, {"encryption_meta", meta}});
      out["vaults"] = vaults;
      out["attachments"] = files;
      return out;
    });
    send_json(res, 200, manifest);
  });

  router.add("POST", "/api/auth/rotate-credentials", BodyKind::json, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    // Parsing and the duplicate check come before the write transaction, so a malformed body is
    // refused without opening one.
    RotationRequest request = read_rotation_request(req.json());
    auto sent_vaults = ids_of(request.vaults, [](const VaultTexts &v) { return v.id; });
    auto sent_files = ids_of(request.file_keys, [](const auto &f) { return f.first; });

    SessionTokens session = ctx.db.write([&](Transaction &tx) {
      // Copied out so that the query ends with its block, before the updates below.
      std::optional<std::string> auth_salt, auth_hash;
      int64_t key_version = 0;
      {
        Query q = tx.query("SELECT auth_salt, auth_hash, key_version FROM accounts WHERE id = ?", account.id);
        if (!q.next()) throw unauthorized("Your session has expired — please sign in again");
        auth_salt = q.optional_text(0);
        auth_hash = q.optional_text(1);
        key_version = q.integer(2);
      }
      // An account made through an identity provider has no password token to check: the bearer
      // token and the page's own check of the old passphrase stand in for it.
      const bool has_password = auth_hash.has_value();
      // The stored hash is the SHA-256 hex of the salt followed by the token. The new pair below
      // must be built the same way, or the next password change would refuse the right password.
      if (has_password &&
          !constant_time_equal(sha256_hex(auth_salt.value_or("") + request.current_auth_token), *auth_hash))
        throw kWrongCurrentPassword;
      // Works as an optimistic lock. With version 3 stored, only 4 is accepted; if two pages both
      // send 4, the second finds 4 stored, would need 5, and gets the conflict.
      if (request.new_key_version != key_version + 1) throw kChangedMeanwhile;

      auto files = owner_wrapped_files(tx.connection, account.id);
      std::set<std::string> stored_files;
      for (const auto &file : files) stored_files.insert(file.first);
      // The sets must be equal in both directions. With a and b stored, sending only a would leave
      // b sealed under the old keys, and sending an extra c would name something the account does
      // not have. All checks are done before the first update.
      if (vault_ids(tx.connection, account.id) != sent_vaults || stored_files != sent_files) throw kChangedMeanwhile;

      std::string new_auth_salt = base64_encode(random_bytes(16));
      // An account without a password keeps both auth columns empty, so has_password stays false
      // for its next rotation; the new token it sent is not stored.
      tx.run(
          "UPDATE accounts SET argon2_salt = ?, argon2_params = ?, classical_priv_encrypted = ?, "
          "pq_priv_encrypted = ?, key_version = ?, auth_salt = ?, auth_hash = ? WHERE id = ?",
          request.new_salt, kAccountArgon2Params.dump(), request.new_classical_priv, request.new_pq_priv,
          request.new_key_version, has_password ? std::optional(new_auth_salt) : std::nullopt,
          has_password ? std::optional(sha256_hex(new_auth_salt + request.new_auth_token)) : std::nullopt,
          account.id);
      // Both texts are written each time, so a vault sent without a note ends up without one.
      for (const auto &vault : request.vaults)
        tx.run("UPDATE vaults SET title_encrypted = ?, vault_note_encrypted = ? WHERE id = ? AND account_id = ?",
               vault.title_encrypted, vault.note_encrypted, vault.id, account.id);
      std::map<std::string, std::string> new_keys(request.file_keys.begin(), request.file_keys.end());
      // Starts from the stored metadata and replaces only the wrapped key and its scheme name, so
      // other entries survive. The lookup with at() finds each id because the two sets were equal
      // above.
      for (auto &[id, meta] : files) {
        meta["wrapped_key_b64"] = new_keys.at(id);
        meta["key_wrap"] = kKeyWrap;
        tx.run("UPDATE attachments SET encryption_meta = ? WHERE id = ?", meta.dump(), id);
      }
      // Remembered devices hold the old master key; earlier sessions end with their refresh tokens.
      tx.run("DELETE FROM unlock_methods WHERE account_id = ? AND kind = 'device'", account.id);
      // Must come before the new session is issued, or the refresh token just made would be
      // revoked with the old ones.
      ctx.tokens.revoke_refresh_tokens(tx, account.id);
      return ctx.tokens.issue_session(tx, account.id);
    });
    // Sent after the write call has returned, so a rotation that throws hands out no tokens.
    send_json(res, 200, {{"access_token", session.access_token}, {"refresh_token", session.refresh_token}});
  });
}
