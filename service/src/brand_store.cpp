/*
 * Keeps one row per account for its tagline and logo, which are written independently: each upsert
 * names only its own columns, so the other part survives. The three logo columns are set together
 * and cleared together, and a null picture means there is no logo. Callers pass in the connection
 * or transaction, so the calls can be part of a larger one.
 */
#include "brand_store.h"

#include "crypto.h"
#include "encoding.h"

namespace {

std::optional<StoredLogo> logo_from(Query &q) {
  // next() has to come first, since it moves to the row. A row that holds only a tagline has a
  // null logo and reads like a missing row.
  if (!q.next() || q.is_null(0)) return std::nullopt;
  // The view points into memory owned by SQLite, so it is decoded into a separate value at once,
  // before another column is read.
  auto bytes = base64_decode(q.view(0));
  if (!bytes) return std::nullopt;
  return StoredLogo{*bytes, q.text(1)};
}

}  // namespace

// SQLite counts nulls as distinct under UNIQUE, so many accounts can be without a logo id.
const char *brand_schema() {
  return R"sql(
CREATE TABLE IF NOT EXISTS account_brands (
  account_id TEXT PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
  tagline TEXT,
  logo_base64 TEXT,
  logo_type TEXT,
  logo_public_id TEXT UNIQUE
);
)sql";
}

BrandRecord read_brand(Connection &c, const std::string &account_id) {
  Query q = c.query("SELECT tagline, logo_public_id FROM account_brands WHERE account_id = ?", account_id);
  if (!q.next()) return {};
  return {q.optional_text(0), q.optional_text(1)};
}

void store_tagline(Transaction &tx, const std::string &account_id, const std::string &tagline) {
  // An empty tagline clears it.
  std::optional<std::string> stored;
  if (!tagline.empty()) stored = tagline;
  tx.run(
      "INSERT INTO account_brands (account_id, tagline) VALUES (?, ?) "
      "ON CONFLICT(account_id) DO UPDATE SET tagline = excluded.tagline",
      account_id, stored);
}

void store_logo(Transaction &tx, const std::string &account_id, const StoredLogo &logo) {
  tx.run(
      "INSERT INTO account_brands (account_id, logo_base64, logo_type, logo_public_id) VALUES (?, ?, ?, ?) "
      "ON CONFLICT(account_id) DO UPDATE SET logo_base64 = excluded.logo_base64, "
      "logo_type = excluded.logo_type, logo_public_id = excluded.logo_public_id",
      account_id, base64_encode(logo.bytes), logo.content_type, new_uuid());
}

void delete_logo(Transaction &tx, const std::string &account_id) {
  tx.run(
      "UPDATE account_brands SET logo_base64 = NULL, logo_type = NULL, logo_public_id = NULL "
      "WHERE account_id = ?",
      account_id);
}

std::optional<StoredLogo> logo_of_account(Connection &c, const std::string &account_id) {
  Query q = c.query("SELECT logo_base64, logo_type FROM account_brands WHERE account_id = ?", account_id);
  return logo_from(q);
}

std::optional<StoredLogo> logo_by_public_id(Connection &c, const std::string &public_id) {
  Query q = c.query("SELECT logo_base64, logo_type FROM account_brands WHERE logo_public_id = ?", public_id);
  return logo_from(q);
}
