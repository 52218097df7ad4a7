/*
 * Helpers for changing vaults: an ownership check, a strictly rising update time, removal of
 * surplus versions and a size limit on metadata. `touch_vault` and `prune_versions` work inside
 * the caller's transaction and don't check ownership themselves, so `require_own_vault` belongs
 * before them.
 */
#include "vault_access.h"

#include "api_error.h"
#include "clock.h"
#include "objects.h"

void require_own_vault(Connection &c, const std::string &account_id, const std::string &vault_id) {
  // A missing vault and another account's vault give the same 404.
  if (!c.scalar("SELECT 1 FROM vaults WHERE id = ? AND account_id = ?", vault_id, account_id))
    throw not_found("Vault not found");
}

std::string touch_vault(Transaction &tx, const std::string &vault_id, const std::string &now) {
  std::string updated = now;
  Query q = tx.query("SELECT updated_at FROM vaults WHERE id = ?", vault_id);
  if (q.next()) {
    std::string previous = q.text(0);
    // Compares the times as text. If the stored time ends in .005 and the clock says .005 or
    // earlier, .006 is written, so each change gets a later time.
    if (updated <= previous) {
      auto parsed = parse_time(previous);
      if (parsed) updated = format_time(*parsed + std::chrono::milliseconds(1));
    }
  }
  tx.run("UPDATE vaults SET updated_at = ? WHERE id = ?", updated, vault_id);
  return updated;
}

void prune_versions(Transaction &tx, ObjectStore &store, const std::string &vault_id) {
  std::string blob_key;
  int64_t keep = 0;
  {
    Query vault = tx.query("SELECT blob_key, max_versions FROM vaults WHERE id = ?", vault_id);
    if (!vault.next()) return;
    blob_key = vault.text(0);
    keep = vault.integer(1);
  }
  std::vector<std::string> dropped;
  {
    // SQLite needs a `LIMIT` before `OFFSET`, and -1 means no limit. With `keep` 3 and versions 1
    // to 5, this skips 5, 4 and 3 and lists 2 and 1.
    Query old = tx.query(
        "SELECT version_id FROM blob_versions WHERE vault_id = ? "
        "ORDER BY version_number DESC LIMIT -1 OFFSET ?",
        vault_id, keep);
    while (old.next()) dropped.push_back(old.text(0));
  }
  // Runs after the ids are collected, so rows aren't deleted under an open query.
  for (const auto &version_id : dropped) {
    drop_object_version(tx, store, blob_key, version_id);
    tx.run("DELETE FROM blob_versions WHERE vault_id = ? AND version_id = ?", vault_id, version_id);
  }
}

std::string stored_meta(const Json &meta) {
  std::string text = meta.dump();
  // Measured on the serialised text: 65536 bytes pass, 65537 don't.
  if (text.size() > 64 * 1024) throw bad_request("Field \"encryption_meta\" is too large");
  return text;
}
