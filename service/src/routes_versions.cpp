// Blob uploads and the stored versions of a vault (/api/mindmaps/{id}/upload, /blob, /versions).
// Each upload is a new version paired with the envelope that opens it; the replaced blobs stay
// as versions until max_versions prunes the oldest.
#include "objects.h"
#include "routes.h"
#include "vault_access.h"

namespace {

struct UploadResult {
  std::string version_id;
  int64_t version_number;
  std::string updated_at;
};

// Gives a stored file its version number, object version and envelope, all in the caller's
// transaction. The vault is looked up by account as well as id, because the handler's ownership
// check ran in an earlier, separate read. Several steps can throw, and the caller then removes the
// file.
UploadResult record_upload(Transaction &tx, ServiceContext &ctx, const std::string &account_id,
                           const std::string &vault_id, const StoredFile &file) {
  std::string now = ctx.now_text();
  std::string blob_key;
  int64_t number = 0;
  std::optional<std::string> eph_classical, eph_pq, wrapped;
  {
    // The LEFT JOIN still returns the vault when no envelope is pending; the three envelope
    // columns are then null. The braces end this Query before the writes below.
    Query vault = tx.query(
        "SELECT v.blob_key, v.total_version_count, e.eph_classical_public, e.eph_pq_ciphertext, "
        "e.wrapped_dek FROM vaults v LEFT JOIN pending_envelopes e ON e.vault_id = v.id "
        "WHERE v.id = ? AND v.account_id = ?",
        vault_id, account_id);
    if (!vault.next()) throw not_found("Vault not found");
    blob_key = vault.text(0);
    // The delete route leaves total_version_count alone, so it frees no number for reuse: with a
    // count of 5, the next upload is 6 even if version 3 was deleted.
    number = vault.integer(1) + 1;
    eph_classical = vault.optional_text(2);
    eph_pq = vault.optional_text(3);
    wrapped = vault.optional_text(4);
  }
  // One column stands for all three: pending_envelopes declares them NOT NULL, so they are present
  // or absent together.
  if (!eph_classical) {
    // No record write since the last upload: the current envelope still opens this blob.
    Query current = tx.query(
        "SELECT eph_classical_public, eph_pq_ciphertext, wrapped_dek FROM blob_versions "
        "WHERE vault_id = ? ORDER BY version_number DESC LIMIT 1",
        vault_id);
    if (!current.next()) throw ApiError(409, "conflict", "This vault has no key envelope yet");
    eph_classical = current.text(0);
    eph_pq = current.text(1);
    wrapped = current.text(2);
  }
  // Comes first because the version_id it returns links the blob_versions row to the stored
  // object.
  ObjectVersion version = add_object_version(tx, blob_key, file, now);
  tx.run(
      "INSERT INTO blob_versions (vault_id, version_id, version_number, eph_classical_public, "
      "eph_pq_ciphertext, wrapped_dek, size_bytes, saved_at) VALUES (?,?,?,?,?,?,?,?)",
      vault_id, version.version_id, number, eph_classical, eph_pq, wrapped, file.size, now);
  tx.run("UPDATE vaults SET total_version_count = ? WHERE id = ?", number, vault_id);
  // The envelope now lives in the new version row. Clearing it here sends the next upload without
  // a record write to the reuse branch above.
  tx.run("DELETE FROM pending_envelopes WHERE vault_id = ?", vault_id);
  prune_versions(tx, ctx.store, vault_id);
  return {version.version_id, number, touch_vault(tx, vault_id, now)};
}

}  // namespace

// The handlers hold ctx by reference, so it must outlive their use by the router.
void register_version_routes(Router &router, ServiceContext &ctx) {
  router.add("POST", "/api/mindmaps/{id}/upload", BodyKind::bytes, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    const std::string &vault_id = req.param("id");
    ctx.db.read([&](Connection &c) { require_own_vault(c, account.id, vault_id); });
    if (req.body.empty()) throw bad_request("The upload is empty");
    // The bytes are durable before the record that names them is committed.
    StoredFile file = ctx.store.write(req.body);
    UploadResult result;
    // The store is outside the database transaction, so a failed record would leave a file that no
    // row names. Rethrowing keeps the original error, such as the conflict for a missing envelope.
    try {
      result = ctx.db.write(
          [&](Transaction &tx) { return record_upload(tx, ctx, account.id, vault_id, file); });
    } catch (...) {
      ctx.store.remove(file.name);
      throw;
    }
    send_json(res, 200,
              {{"version_id", result.version_id},
               {"minio_version_id", result.version_id},
               {"version_number", result.version_number},
               {"updated_at", result.updated_at}});
  });

  router.add("GET", "/api/mindmaps/{id}/blob", BodyKind::none, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    const std::string &vault_id = req.param("id");
    auto requested = req.query_value("version_id");
    auto version = ctx.db.read([&](Connection &c) {
      require_own_vault(c, account.id, vault_id);
      // Both queries filter on vault_id, so a version_id that belongs to another vault is answered
      // as not found.
      Query q = requested
                    ? c.query("SELECT version_id FROM blob_versions WHERE vault_id = ? AND version_id = ?",
                              vault_id, *requested)
                    : c.query("SELECT version_id FROM blob_versions WHERE vault_id = ? "
                              "ORDER BY version_number DESC LIMIT 1",
                              vault_id);
      if (!q.next())
        throw requested ? not_found("Version not found") : not_found("This vault has no content yet");
      Query key = c.query("SELECT blob_key FROM vaults WHERE id = ?", vault_id);
      key.next();
      return find_object_version(c, key.text(0), q.text(0));
    });
    // A version row was found, so an absent object record or a file that cannot be mapped is a
    // server error, not a missing version.
    auto object = version ? ctx.store.map(version->file) : nullptr;
    if (!object) throw ApiError(500, "server_error", "The stored content could not be read");
    send_object(res, object, "application/octet-stream");
  });

  router.add("GET", "/api/mindmaps/{id}/versions", BodyKind::none, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    Json list = ctx.db.read([&](Connection &c) {
      require_own_vault(c, account.id, req.param("id"));
      Json out = Json::array();
      Query q = c.query(
          "SELECT version_id, version_number, saved_at, size_bytes, eph_classical_public, "
          "eph_pq_ciphertext, wrapped_dek FROM blob_versions WHERE vault_id = ? "
          "ORDER BY version_number DESC",
          req.param("id"));
      // Rows arrive newest first and out.empty() is read before the entry is appended, so only the
      // first is marked: versions 7, 6, 5 give true, false, false. A vault without versions gives
      // an empty array.
      while (q.next())
        out.push_back({{"version_id", q.text(0)},
                       {"version_number", q.integer(1)},
                       {"saved_at", q.text(2)},
                       {"last_modified", q.text(2)},
                       {"size_bytes", q.integer(3)},
                       {"is_latest", out.empty()},
                       {"eph_classical_public", q.text(4)},
                       {"eph_pq_ciphertext", q.text(5)},
                       {"wrapped_dek", q.text(6)}});
      return out;
    });
    send_json(res, 200, list);
  });

  router.add("DELETE", "/api/mindmaps/{id}/versions/{versionId}", BodyKind::json,
             [&ctx](ApiRequest &req, auto &res) {
               auto account = ctx.authenticate(req);
               const std::string &vault_id = req.param("id");
               const std::string &version_id = req.param("versionId");
               ctx.db.write([&](Transaction &tx) {
                 require_own_vault(tx.connection, account.id, vault_id);
                 std::string latest, blob_key;
                 {
                   Query q = tx.query(
                       "SELECT b.version_id, v.blob_key FROM blob_versions b "
                       "JOIN vaults v ON v.id = b.vault_id WHERE b.vault_id = ? "
                       "ORDER BY b.version_number DESC LIMIT 1",
                       vault_id);
                   if (q.next()) {
                     latest = q.text(0);
                     blob_key = q.text(1);
                   }
                 }
                 // Tested before the comparison with latest, so an unknown id is reported as not
                 // found. This also covers a vault without versions, where latest stays empty.
                 if (!tx.scalar("SELECT 1 FROM blob_versions WHERE vault_id = ? AND version_id = ?",
                                vault_id, version_id))
                   throw not_found("Version not found");
                 // The newest row must remain: a blob request without version_id serves it, and an
                 // upload without a pending envelope copies its envelope.
                 if (latest == version_id) throw conflict("The latest version cannot be deleted");
                 // Object and version row go together; a row left without its object would make
                 // the blob route answer with a server error.
                 drop_object_version(tx, ctx.store, blob_key, version_id);
                 tx.run("DELETE FROM blob_versions WHERE vault_id = ? AND version_id = ?", vault_id,
                        version_id);
               });
               send_no_content(res);
             });
}
