/*
 * Issues and checks the two kinds of session token and keeps the service's root secret. Access
 * tokens are checked by signature and expiry alone, without the database, while refresh tokens are
 * looked up there by hash. `issue_session` creates both kinds together, writing the refresh row in
 * the caller's transaction. Both kinds take the current time from the injected clock.
 */
#include "tokens.h"

#include <nlohmann/json.hpp>

#include "crypto.h"
#include "encoding.h"

namespace {

const std::string kHeader = base64url_encode(R"({"alg":"HS256","typ":"JWT"})");

}  // namespace

TokenService::TokenService(Database &db, const Clock &clock, std::string signing_key,
                           int64_t access_ttl_seconds, int64_t refresh_ttl_seconds)
    : db_(db),
      clock_(clock),
      signing_key_(std::move(signing_key)),
      access_ttl_(access_ttl_seconds),
      refresh_ttl_(refresh_ttl_seconds) {}

std::string TokenService::issue_access(const std::string &account_id) const {
  int64_t now = clock_.unix_seconds();
  nlohmann::json claims = {{"sub", account_id},
                           {"iat", now},
                           {"exp", now + access_ttl_},
                           {"jti", random_token(12)}};
  // The signature covers the encoded header and payload with the dot between them, the same bytes
  // `verify_access` cuts out of the token.
  std::string signed_part = kHeader + "." + base64url_encode(claims.dump());
  return signed_part + "." + base64url_encode(hmac_sha256(signing_key_, signed_part));
}

std::optional<std::string> TokenService::verify_access(const std::string &token) const {
  auto first = token.find('.');
  // Exactly two dots are required. A missing first dot carries over into `second`, so one test
  // below catches none, one, or more than two.
  auto second = first == std::string::npos ? first : token.find('.', first + 1);
  if (second == std::string::npos || token.find('.', second + 1) != std::string::npos)
    return std::nullopt;
  std::string signed_part = token.substr(0, second);
  auto signature = base64url_decode(std::string_view(token).substr(second + 1));
  // The signature is checked before the payload is decoded or parsed, and in constant time so that
  // timing doesn't show how much of it matched.
  if (!signature || !constant_time_equal(*signature, hmac_sha256(signing_key_, signed_part)))
    return std::nullopt;
  // The header must equal the one issued here, so a token can't choose another algorithm.
  if (token.substr(0, first) != kHeader) return std::nullopt;
  auto payload = base64url_decode(std::string_view(token).substr(first + 1, second - first - 1));
  if (!payload) return std::nullopt;
  auto claims = nlohmann::json::parse(*payload, nullptr, false);
  // The types are checked first because `get` would throw on a wrong one. Unparsable text isn't an
  // object and fails here too.
  if (!claims.is_object() || !claims.contains("sub") || !claims["sub"].is_string() ||
      !claims.contains("exp") || !claims["exp"].is_number_integer())
    return std::nullopt;
  // A token issued at 1000 with a lifetime of 900 passes at 1899 and is refused at 1900.
  if (claims["exp"].get<int64_t>() <= clock_.unix_seconds()) return std::nullopt;
  return claims["sub"].get<std::string>();
}

SessionTokens TokenService::issue_session(Transaction &tx, const std::string &account_id) const {
  std::string refresh = random_token(32);
  tx.run(
      "INSERT INTO refresh_tokens (token_hash, account_id, expires_at, created_at) "
      "VALUES (?,?,?,?)",
      sha256_hex(refresh), account_id, clock_.unix_seconds() + refresh_ttl_,
      format_time(clock_.now()));
  // The only time the plain refresh token is available, as the table holds just its hash.
  return {issue_access(account_id), refresh};
}

std::optional<std::string> TokenService::verify_refresh(const std::string &token) const {
  // Bounds the input before hashing and the database lookup.
  if (token.empty() || token.size() > 512) return std::nullopt;
  return db_.read([&](Connection &c) -> std::optional<std::string> {
    // The join refuses a token whose account no longer exists. Nothing is consumed, so the same
    // token works until it expires or is revoked.
    Query q = c.query(
        "SELECT t.account_id FROM refresh_tokens t JOIN accounts a ON a.id = t.account_id "
        "WHERE t.token_hash = ? AND t.expires_at > ?",
        sha256_hex(token), clock_.unix_seconds());
    if (!q.next()) return std::nullopt;
    return q.text(0);
  });
}

void TokenService::revoke_refresh_tokens(Transaction &tx, const std::string &account_id) const {
  // Access tokens already issued stay valid until their own expiry, since `verify_access` doesn't
  // consult this table.
  tx.run("DELETE FROM refresh_tokens WHERE account_id = ?", account_id);
}

std::string load_or_create_secret(Database &db) {
  // Lookup and creation share one write transaction, so simultaneous first starts can't each keep
  // a different secret.
  return db.write([](Transaction &tx) {
    Query q = tx.query("SELECT value FROM service_secrets WHERE name = 'root'");
    if (q.next()) {
      if (auto decoded = base64_decode(q.text(0))) return *decoded;
    }
    std::string secret = random_bytes(32);
    // Replaces as well as inserts, because a row whose value doesn't decode also gets here.
    tx.run("INSERT OR REPLACE INTO service_secrets (name, value) VALUES ('root', ?)",
           base64_encode(secret));
    return secret;
  });
}
