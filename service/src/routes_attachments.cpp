// Files of a vault (/api/mindmaps/{id}/attachments...): init a pending record with a presigned
// upload address, complete it against the stored bytes, copy, move, download and delete.
#include "crypto.h"
#include "json_fields.h"
#include "objects.h"
#include "pending_uploads.h"
#include "routes.h"
#include "vault_access.h"

namespace {

// The order is a contract: attachment_record reads positions 0 to 8, load_attachment 9 and 10. Add
// new columns at the end, or every index after the insertion shifts.
constexpr const char *kAttachmentColumns =
    "id, name, content_type, size_bytes, node_id, status, uploaded_at, encrypted, "
    "encryption_meta, object_key, version_id";

// Builds the JSON sent to clients from the current row of a query on kAttachmentColumns.
// encryption_meta is stored as JSON text and parsed again here, so the column must hold valid
// JSON.
Json attachment_record(const Query &q) {
  Json record = {{"id", q.text(0)},
                 {"name", q.text(1)},
                 {"content_type", q.text(2)},
                 {"size_bytes", q.integer(3)},
                 {"status", q.text(5)},
                 {"uploaded_at", q.text(6)},
                 {"encrypted", q.integer(7) != 0},
                 {"encryption_meta", Json::parse(q.text(8))}};
  // For a file at the vault root the key is left out rather than set to null.
  if (!q.is_null(4)) record["node_id"] = q.text(4);
  return record;
}

// Keeps the storage key and version beside the record, not in it, so that handlers can send record
// as it is without exposing them. version_id is empty until the upload has been completed.
struct Attachment {
  Json record;
  std::string object_key;
  std::optional<std::string> version_id;
};

// The attachment `aid` of the caller's vault `id`, or 404 with the text previews stay silent on.
Attachment load_attachment(Connection &c, const std::string &account_id, const ApiRequest &req) {
  // Attachment, vault and owner are all part of the filter, so an unknown id, a file of another
  // vault and a vault of another account give the same 404. After this call the handlers may
  // address the row by its id alone.
  Query q = c.query(std::string("SELECT ") + kAttachmentColumns +
                        " FROM attachments WHERE id = ? AND vault_id = ? AND vault_id IN "
                        "(SELECT id FROM vaults WHERE account_id = ?)",
                    req.param("aid"), req.param("id"), account_id);
  if (!q.next()) throw not_found(kAttachmentNotFound);
  return {attachment_record(q), q.text(9), q.optional_text(10)};
}

// The row must exist, since the result of next() is not looked at. Call it in the transaction that
// has just loaded or inserted the row.
Json reload(Connection &c, const std::string &attachment_id) {
  Query q = c.query(std::string("SELECT ") + kAttachmentColumns + " FROM attachments WHERE id = ?",
                    attachment_id);
  q.next();
  return attachment_record(q);
}

std::optional<std::string> node_id_of(const JsonFields &fields) {
  return fields.optional_string("node_id", 256);
}

// A body of {node_id} alone: the node a file goes to, absent or null for the vault root.
std::optional<std::string> read_target_node(const ApiRequest &req) {
  Json body = req.json();
  JsonFields fields(body, {"node_id"});
  return node_id_of(fields);
}

}  // namespace

void register_attachment_routes(Router &router, ServiceContext &ctx) {
  router.add("GET", "/api/mindmaps/{id}/attachments", BodyKind::none, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    Json list = ctx.db.read([&](Connection &c) {
      // The query below filters by vault only, so this check is what keeps the files of another
      // account's vault out of the list.
      require_own_vault(c, account.id, req.param("id"));
      Json out = Json::array();
      // Ordering by rowid gives a steady list, normally in the order the records were created.
      Query q = c.query(std::string("SELECT ") + kAttachmentColumns +
                            " FROM attachments WHERE vault_id = ? ORDER BY rowid",
                        req.param("id"));
      while (q.next()) out.push_back(attachment_record(q));
      return out;
    });
    send_json(res, 200, list);
  });

  router.add("POST", "/api/mindmaps/{id}/attachments/init", BodyKind::json, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    Json body = req.json();
    JsonFields fields(body, {"name", "content_type", "size", "node_id", "encrypted", "encryption_meta"});
    std::string name = fields.string("name", 1024);
    if (name.empty()) throw bad_request("Field \"name\" must not be empty");
    std::string content_type = fields.string("content_type", 255);
    int64_t size = read_declared_size(fields, "size", ctx, "The file is too large");
    auto node_id = node_id_of(fields);
    bool encrypted = fields.boolean("encrypted");
    std::string meta = stored_meta(fields.object("encryption_meta"));
    // Made outside the transaction because the answer needs it after the lambda has returned only
    // the object key.
    std::string id = new_uuid();
    std::string object_key = ctx.db.write([&](Transaction &tx) {
      require_own_vault(tx.connection, account.id, req.param("id"));
      std::string now = ctx.now_text();
      // The object key and the attachment that refers to it are created in one transaction, so
      // they are committed together.
      std::string key = create_object_key(tx, account.id, req.param("id"), now);
      // The size is stored twice: declared_size keeps the announced value, while size_bytes holds
      // it only until completion writes the stored size over it. uploaded_at likewise starts as
      // the time of init. version_id stays null, which copy and download take, along with the
      // status, as a sign that there are no confirmed bytes yet.
      tx.run(
          "INSERT INTO attachments (id, vault_id, name, content_type, declared_size, node_id, "
          "encrypted, encryption_meta, status, object_key, size_bytes, uploaded_at) "
          "VALUES (?,?,?,?,?,?,?,?,'pending',?,?,?)",
          id, req.param("id"), name, content_type, size, node_id, encrypted, meta, key, size, now);
      return key;
    });
    Json answer = upload_answer(ctx, object_key);
    answer["attachment_id"] = id;
    send_json(res, 201, answer);
  });

  router.add("POST", "/api/mindmaps/{id}/attachments/{aid}/complete", BodyKind::json,
             [&ctx](ApiRequest &req, auto &res) {
               auto account = ctx.authenticate(req);
               // The body is read before the write transaction starts, so a malformed request does
               // not open one.
               UploadCompletion completion = read_upload_completion(req);
               Json record = ctx.db.write([&](Transaction &tx) {
                 Attachment attachment = load_attachment(tx.connection, account.id, req);
                 // While the record is pending, size_bytes still holds the announced size, so a
                 // file declared with 1000 bytes is verified against 1000.
                 ObjectVersion stored = verify_upload(tx.connection, attachment.object_key,
                                                      completion.version_id, completion.checksum,
                                                      attachment.record["size_bytes"].get<int64_t>());
                 tx.run(
                     "UPDATE attachments SET status = 'available', version_id = ?, size_bytes = ?, "
                     "uploaded_at = ? WHERE id = ?",
                     stored.version_id, stored.size, ctx.now_text(), req.param("aid"));
                 // Read again because attachment.record still shows the pending state from before
                 // the UPDATE.
                 return reload(tx.connection, req.param("aid"));
               });
               send_json(res, 200, record);
             });

  // A copy owns its own bytes (a second name for the same file), so deleting either one leaves
  // the other intact.
  router.add("POST", "/api/mindmaps/{id}/attachments/{aid}/copy", BodyKind::json,
             [&ctx](ApiRequest &req, auto &res) {
               auto account = ctx.authenticate(req);
               auto node_id = read_target_node(req);
               Json record = ctx.db.write([&](Transaction &tx) {
                 Attachment source = load_attachment(tx.connection, account.id, req);
                 // Testing version_id besides the status is also what allows the dereference in
                 // the next step.
                 if (source.record["status"] != "available" || !source.version_id)
                   throw conflict("Only a completed attachment can be copied");
                 auto version = find_object_version(tx.connection, source.object_key, *source.version_id);
                 if (!version) throw not_found(kAttachmentNotFound);
                 std::string now = ctx.now_text();
                 std::string key = create_object_key(tx, account.id, req.param("id"), now);
                 std::string file = ctx.store.duplicate(version->file);
                 // The new version takes size and hash from the source's version, as the bytes are
                 // the same and need no second hashing.
                 ObjectVersion copy =
                     add_object_version(tx, key, {file, version->size, version->sha256_hex}, now);
                 std::string id = new_uuid();
                 // Name, type, sizes and encryption_meta come from the source row; the metadata
                 // still fits because the bytes are unchanged. Id, node, object key, time and
                 // version are the copy's own. An absent node_id puts the copy at the vault root,
                 // not next to its source. The six values must keep the order of the placeholders,
                 // the last one being the source id.
                 tx.run(
                     "INSERT INTO attachments (id, vault_id, name, content_type, declared_size, "
                     "node_id, encrypted, encryption_meta, status, object_key, size_bytes, "
                     "uploaded_at, version_id) SELECT ?, vault_id, name, content_type, "
                     "declared_size, ?, encrypted, encryption_meta, 'available', ?, size_bytes, ?, ? "
                     "FROM attachments WHERE id = ?",
                     id, node_id, key, now, copy.version_id, req.param("aid"));
                 return reload(tx.connection, id);
               });
               send_json(res, 201, record);
             });

  router.add("GET", "/api/mindmaps/{id}/attachments/{aid}/download", BodyKind::none,
             [&ctx](ApiRequest &req, auto &res) {
               auto account = ctx.authenticate(req);
               Attachment attachment =
                   ctx.db.read([&](Connection &c) { return load_attachment(c, account.id, req); });
               // A pending file is answered as if it did not exist, unlike in copy, which reports
               // a conflict.
               if (attachment.record["status"] != "available" || !attachment.version_id)
                 throw not_found(kAttachmentNotFound);
               // No bytes are sent here, only a presigned address for exactly the version that was
               // completed. The encryption fields go along because the file is handed out as it is
               // stored.
               send_json(res, 200,
                         {{"download_url", ctx.presigner.url(ctx.public_origin, "GET",
                                                             attachment.object_key,
                                                             *attachment.version_id)},
                          {"encrypted", attachment.record["encrypted"]},
                          {"encryption_meta", attachment.record["encryption_meta"]},
                          {"name", attachment.record["name"]},
                          {"content_type", attachment.record["content_type"]}});
             });

  // An absent or null node_id moves the file to the vault root.
  router.add("PATCH", "/api/mindmaps/{id}/attachments/{aid}", BodyKind::json,
             [&ctx](ApiRequest &req, auto &res) {
               auto account = ctx.authenticate(req);
               auto node_id = read_target_node(req);
               Json record = ctx.db.write([&](Transaction &tx) {
                 // Called only for its 404: the UPDATE below filters by id alone and would
                 // otherwise reach files of other accounts.
                 load_attachment(tx.connection, account.id, req);
                 tx.run("UPDATE attachments SET node_id = ? WHERE id = ?", node_id, req.param("aid"));
                 return reload(tx.connection, req.param("aid"));
               });
               send_json(res, 200, record);
             });

  router.add("DELETE", "/api/mindmaps/{id}/attachments/{aid}", BodyKind::json,
             [&ctx](ApiRequest &req, auto &res) {
               auto account = ctx.authenticate(req);
               ctx.db.write([&](Transaction &tx) {
                 // Must come before the DELETE, which removes the only place this handler can
                 // learn the object key from.
                 Attachment attachment = load_attachment(tx.connection, account.id, req);
                 tx.run("DELETE FROM attachments WHERE id = ?", req.param("aid"));
                 // Dropped after the row, so that no attachment refers to the key any more when it
                 // goes.
                 drop_object_key(tx, ctx.store, attachment.object_key);
               });
               send_no_content(res);
             });
}
