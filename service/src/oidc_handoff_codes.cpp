/*
 * Issues and redeems sign-in codes inside the caller's transaction, so a code appears or
 * disappears together with the caller's other changes. issue() hands out the plain code and stores
 * its hash; redeem() hashes what it is given and looks that up.
 */
#include "oidc_handoff_codes.h"

#include "crypto.h"

namespace {

constexpr int64_t kLifetimeMs = 60 * 1000;

int64_t unix_ms(TimePoint t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

}  // namespace

HandoffCodes::HandoffCodes(Database &db, const Clock &clock) : clock_(clock) {
  db.add_schema(R"sql(
CREATE TABLE IF NOT EXISTS oidc_handoff_codes (
  code_hash TEXT PRIMARY KEY,
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  expires_at_ms INTEGER NOT NULL
);
)sql");
}

std::string HandoffCodes::issue(Transaction &tx, const std::string &account_id) const {
  const int64_t now = unix_ms(clock_.now());
  // Expired codes are cleared here, so unused ones do not pile up.
  tx.run("DELETE FROM oidc_handoff_codes WHERE expires_at_ms <= ?", now);
  std::string code = random_token(32);
  tx.run("INSERT INTO oidc_handoff_codes (code_hash, account_id, expires_at_ms) VALUES (?,?,?)", sha256_hex(code),
         account_id, now + kLifetimeMs);
  return code;
}

std::optional<std::string> HandoffCodes::redeem(Transaction &tx, const std::string &code) const {
  if (code.empty() || code.size() > 256) return std::nullopt;
  const std::string hash = sha256_hex(code);
  std::string account_id;
  bool expired = false;
  {
    Query q = tx.query("SELECT account_id, expires_at_ms FROM oidc_handoff_codes WHERE code_hash = ?", hash);
    if (!q.next()) return std::nullopt;
    account_id = q.text(0);
    // A code issued at 1,000,000 ms is refused from 1,060,000 ms on, that instant included.
    expired = q.integer(1) <= unix_ms(clock_.now());
  }
  // Deleted before the expiry is acted on, so a second redemption finds no row.
  tx.run("DELETE FROM oidc_handoff_codes WHERE code_hash = ?", hash);
  if (expired) return std::nullopt;
  return account_id;
}
