// Passphrase share exports: the owner's endpoints (/api/mindmaps/{id}/shares...) and the public
// share documents (/share/{sid}...). A share is served only once its payload is complete, and
// never after it was revoked or has expired.
#include "crypto.h"
#include "encoding.h"
#include "json_fields.h"
#include "objects.h"
#include "pending_uploads.h"
#include "routes.h"
#include "vault_access.h"

namespace {

// Turns rows of shares and share_files into JSON answers and keeps the owner's side apart from the
// public one. The owner creates a pending row and gets an upload address, sends the bytes to
// storage, then calls complete, which checks the upload, pins its version and makes the row
// active; attachments take the same two steps. Public handlers go through load_public_share on
// each request before touching any content, and send_object then serves the pinned version. The
// queries that feed share_of use this column list, and share_of reads it by position, so the order
// here and the indexes there must change together.
constexpr const char *kShareColumns =
    "id, name, scope, revoked, status, created_at, expires_at, passphrase_hint, size_bytes, "
    "object_key, version_id, encryption_meta, vault_id, declared_size";

// Only record is sent to clients; the other fields stay inside the service, so a value added to
// record becomes visible in the owner's answers.
struct Share {
  Json record;
  std::string object_key;
  // Empty until complete has pinned a stored version; send_object serves nothing without it.
  std::optional<std::string> version_id;
  std::string encryption_meta;
  // The size announced when the share was created, handed to verify_upload as the size to expect.
  int64_t declared_size = 0;
};

// Needs a query standing on a row selected with kShareColumns: index 4 is status, 6 expires_at, 9
// to 13 the internal fields.
Share share_of(const Query &q, const ServiceContext &ctx) {
  std::string status = q.text(4);
  auto expires = q.optional_text(6);
  // Expiry is worked out on each read and is not written back, so an expired share still says
  // active in the table. A share whose expires_at equals the present time is already expired. The
  // comparison is between texts, so both must use one format that sorts by time. Pending and
  // revoked rows keep their status whatever their date.
  if (status == "active" && expires && *expires <= ctx.now_text()) status = "expired";
  Json record = {{"id", q.text(0)},
                 {"name", q.text(1)},
                 {"scope", q.text(2)},
                 {"revoked", q.integer(3) != 0},
                 {"status", status},
                 {"created_at", q.text(5)},
                 {"expires_at", expires ? Json(*expires) : Json(nullptr)},
                 {"passphrase_hint", q.is_null(7) ? Json(nullptr) : Json(q.text(7))},
                 {"share_url", ctx.web_origin + "/shared/" + q.text(0)},
                 {"size_bytes", q.integer(8)}};
  // The values follow the field order of Share; reordering the struct would silently swap strings
  // here.
  return {record, q.text(9), q.optional_text(10), q.text(11), q.integer(13)};
}

// Takes the vault from {id} and the share from {sid}, so it fits only routes with both parameters.
// The vault's ownership is checked first, then the share must lie in that vault: a share from
// another vault of the same owner is not found either.
Share load_own_share(Connection &c, const ServiceContext &ctx, const std::string &account_id,
                     const ApiRequest &req) {
  require_own_vault(c, account_id, req.param("id"));
  Query q = c.query(std::string("SELECT ") + kShareColumns + " FROM shares WHERE id = ? AND vault_id = ?",
                    req.param("sid"), req.param("id"));
  if (!q.next()) throw not_found("Share not found");
  return share_of(q, ctx);
}

// The share behind a public address: unknown or unfinished shares are 404, revoked and expired
// ones 410, each with a text the recipient page shows.
Share load_public_share(Connection &c, const ServiceContext &ctx, const std::string &share_id) {
  // Looked up by share id alone, because the recipient has no account and the address names no
  // vault.
  Query q = c.query(std::string("SELECT ") + kShareColumns + " FROM shares WHERE id = ?", share_id);
  if (!q.next()) throw not_found("This share does not exist");
  Share share = share_of(q, ctx);
  // This is the derived status. share_of turns only active into expired, so a share that is both
  // revoked and past its date is reported as revoked.
  const std::string status = share.record["status"];
  if (status == "revoked") throw ApiError(410, "gone", "This share has been revoked");
  if (status == "expired") throw ApiError(410, "gone", "This share has expired");
  // Catches pending shares. The answer is worded like the one for an unknown id, so it does not
  // reveal that an upload is under way.
  if (status != "active") throw not_found("This share does not exist");
  return share;
}

// What the two public attachment routes need: the download route answers with the name and type,
// the content route uses the object key and version.
struct ShareFile {
  std::string name, content_type, object_key;
  std::optional<std::string> version_id;
};

// Does not look at the state of the share itself, so callers run load_public_share first in the
// same read. Both ids must match, which makes a file id from another share not found, as is a file
// whose upload was never completed.
ShareFile load_public_share_file(Connection &c, const std::string &share_id,
                                 const std::string &file_id) {
  Query q = c.query(
      "SELECT name, content_type, object_key, version_id FROM share_files "
      "WHERE id = ? AND share_id = ? AND status = 'available'",
      file_id, share_id);
  if (!q.next()) throw not_found(kAttachmentNotFound);
  return {q.text(0), q.text(1), q.text(2), q.optional_text(3)};
}

// Looks up the version inside a read, but maps and sends the file after that read has ended. A
// missing version id, an unknown version and a file that cannot be mapped all give the same 404.
void send_object(ServiceContext &ctx, const std::string &object_key,
                 const std::optional<std::string> &version_id, httplib::Response &res) {
  auto version = ctx.db.read(
      [&](Connection &c) { return find_object_version(c, object_key, version_id.value_or("")); });
  // The test of version_id matters even when a version was found: without a pinned id the lookup
  // ran with an empty string, and its result must not be served.
  auto object = version && version_id ? ctx.store.map(version->file) : nullptr;
  if (!object) throw not_found("The shared content does not exist");
  // The bytes come from users but are answered under this service's own address. These headers
  // stop a browser from guessing a type and from running the content as a page of this origin.
  res.set_header("X-Content-Type-Options", "nosniff");
  res.set_header("Content-Security-Policy", "default-src 'none'; sandbox");
  // Calls the shared overload that takes a mapped object, not this function again. The content
  // type is fixed; the type declared by the uploader is not used for the response.
  send_object(res, object, "application/octet-stream");
}

}  // namespace

void register_share_routes(Router &router, ServiceContext &ctx) {
  router.add("GET", "/api/mindmaps/{id}/shares", BodyKind::none, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    Json list = ctx.db.read([&](Connection &c) {
      require_own_vault(c, account.id, req.param("id"));
      Json out = Json::array();
      // The rowid settles the order of shares with equal created_at, newest insert first. Pending,
      // revoked and expired shares are listed too, since the owner sees them all.
      Query q = c.query(std::string("SELECT ") + kShareColumns +
                            " FROM shares WHERE vault_id = ? ORDER BY created_at DESC, rowid DESC",
                        req.param("id"));
      while (q.next()) out.push_back(share_of(q, ctx).record);
      return out;
    });
    send_json(res, 200, list);
  });

  router.add("POST", "/api/mindmaps/{id}/shares", BodyKind::json, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    Json body = req.json();
    JsonFields fields(body, {"name", "scope", "include_attachments", "passphrase_hint", "expires_at",
                             "content_type", "size_bytes", "encryption_meta"});
    // Fields are read and checked before the write begins, so a bad request creates neither a key
    // nor a row.
    std::string name = fields.string("name", 1024);
    std::string scope = fields.string("scope", 32);
    if (scope != "map") throw bad_request("Field \"scope\" must be \"map\"");
    bool include_attachments = fields.boolean("include_attachments");
    auto hint = fields.optional_string("passphrase_hint", 1024);
    auto expires_at = fields.optional_time("expires_at");
    std::string content_type = fields.string("content_type", 255);
    int64_t size = read_declared_size(fields, "size_bytes", ctx, "The share is too large");
    // Kept as JSON text; the public document parses it back into an object.
    std::string meta = stored_meta(fields.object("encryption_meta"));
    std::string id = new_uuid();
    // Ownership check, object key and share row belong to one transaction, so a failure in between
    // does not leave a key without its share.
    std::string key = ctx.db.write([&](Transaction &tx) {
      require_own_vault(tx.connection, account.id, req.param("id"));
      std::string now = ctx.now_text();
      std::string object_key = create_object_key(tx, account.id, req.param("id"), now);
      // The ten placeholders before 'pending' run from id to encryption_meta, the three after it
      // are object_key, size_bytes and created_at. The size is bound twice: size_bytes starts as
      // the declared size until complete replaces it with the stored one.
      tx.run(
          "INSERT INTO shares (id, vault_id, name, scope, include_attachments, passphrase_hint, "
          "expires_at, content_type, declared_size, encryption_meta, status, object_key, "
          "size_bytes, created_at) VALUES (?,?,?,?,?,?,?,?,?,?,'pending',?,?,?)",
          id, req.param("id"), name, scope, include_attachments, hint, expires_at, content_type, size,
          meta, object_key, size, now);
      return object_key;
    });
    // Built after the write has finished, because the storage route accepts an upload only for a
    // key it can find in the database.
    Json answer = upload_answer(ctx, key);
    answer["share_id"] = id;
    send_json(res, 201, answer);
  });

  router.add("POST", "/api/mindmaps/{id}/shares/{sid}/complete", BodyKind::json,
             [&ctx](ApiRequest &req, auto &res) {
               auto account = ctx.authenticate(req);
               UploadCompletion completion = read_upload_completion(req);
               Json record = ctx.db.write([&](Transaction &tx) {
                 Share share = load_own_share(tx.connection, ctx, account.id, req);
                 // Key and expected size come from the row, while the request supplies only the
                 // version id and checksum, so a client cannot complete the share with an object
                 // stored under another key.
                 ObjectVersion stored = verify_upload(tx.connection, share.object_key,
                                                      completion.version_id, completion.checksum,
                                                      share.declared_size);
                 // Pins the checked version and its real size. A share revoked while its upload
                 // was still running stays revoked instead of becoming active.
                 tx.run(
                     "UPDATE shares SET version_id = ?, size_bytes = ?, "
                     "status = CASE WHEN revoked THEN 'revoked' ELSE 'active' END WHERE id = ?",
                     stored.version_id, stored.size, req.param("sid"));
                 // Read again after the update so that the answer shows the derived state: a share
                 // whose date passed during the upload comes back as expired, not active.
                 return load_own_share(tx.connection, ctx, account.id, req).record;
               });
               send_json(res, 200, record);
             });

  router.add("POST", "/api/mindmaps/{id}/shares/{sid}/attachments", BodyKind::json,
             [&ctx](ApiRequest &req, auto &res) {
               auto account = ctx.authenticate(req);
               Json body = req.json();
               JsonFields fields(body, {"name", "content_type", "size", "node_id",
                                        "source_attachment_id", "encryption_meta"});
               PendingFile file = read_pending_file(fields, ctx);
               std::string meta = stored_meta(fields.object("encryption_meta"));
               std::string id = new_uuid();
               std::string key = ctx.db.write([&](Transaction &tx) {
                 Share share = load_own_share(tx.connection, ctx, account.id, req);
                 // Only the revoked flag closes a share to new files. A pending share accepts
                 // them, so attachments can be uploaded before the payload is complete.
                 if (share.record["revoked"].get<bool>()) throw conflict("This share has been revoked");
                 std::string now = ctx.now_text();
                 std::string object_key = create_object_key(tx, account.id, req.param("id"), now);
                 // Starts as pending and is left out of the public document until its own complete
                 // call; size_bytes holds the declared size until then.
                 tx.run(
                     "INSERT INTO share_files (id, share_id, name, content_type, declared_size, "
                     "node_id, source_attachment_id, encryption_meta, status, object_key, "
                     "size_bytes, created_at) VALUES (?,?,?,?,?,?,?,?,'pending',?,?,?)",
                     id, req.param("sid"), file.name, file.content_type, file.size, file.node_id,
                     file.source_attachment_id, meta, object_key, file.size, now);
                 return object_key;
               });
               Json answer = upload_answer(ctx, key);
               answer["attachment_id"] = id;
               send_json(res, 201, answer);
             });

  router.add("POST", "/api/mindmaps/{id}/shares/{sid}/attachments/{aid}/complete", BodyKind::json,
             [&ctx](ApiRequest &req, auto &res) {
               auto account = ctx.authenticate(req);
               UploadCompletion completion = read_upload_completion(req);
               ctx.db.write([&](Transaction &tx) {
                 // Called for its checks alone. complete_pending_file receives just the file and
                 // share ids, so without this line nothing would tie them to the caller's account.
                 load_own_share(tx.connection, ctx, account.id, req);
                 complete_pending_file(tx, kShareFiles, req.param("aid"), req.param("sid"), completion);
               });
               send_json(res, 200, completed_file_answer(req.param("aid")));
             });

  router.add("POST", "/api/mindmaps/{id}/shares/{sid}/revoke", BodyKind::json,
             [&ctx](ApiRequest &req, auto &res) {
               auto account = ctx.authenticate(req);
               // Made and dropped at once: its only use is to check the body, for which no field
               // names are allowed.
               JsonFields(req.json(), {});
               Json record = ctx.db.write([&](Transaction &tx) {
                 load_own_share(tx.connection, ctx, account.id, req);
                 // Both columns are needed: load_public_share goes by status, while a later
                 // complete consults the revoked flag. Revoking twice leaves the same row.
                 tx.run("UPDATE shares SET revoked = 1, status = 'revoked' WHERE id = ?", req.param("sid"));
                 return load_own_share(tx.connection, ctx, account.id, req).record;
               });
               send_json(res, 200, record);
             });

  router.add("GET", "/share/{sid}", BodyKind::none, [&ctx](ApiRequest &req, auto &res) {
    Json document = ctx.db.read([&](Connection &c) {
      // Share and file list come from one read, so the document does not mix two states of the
      // database.
      Share share = load_public_share(c, ctx, req.param("sid"));
      const std::string &sid = req.param("sid");
      Json files = Json::array();
      // Only completed files appear, in the order in which their rows were inserted.
      Query q = c.query(
          "SELECT id, name, content_type, size_bytes, node_id FROM share_files "
          "WHERE share_id = ? AND status = 'available' ORDER BY rowid",
          sid);
      while (q.next()) {
        Json file = {{"id", q.text(0)},
                     {"name", q.text(1)},
                     {"content_type", q.text(2)},
                     {"size_bytes", q.integer(3)}};
        file["node_id"] = q.is_null(4) ? Json(nullptr) : Json(q.text(4));
        files.push_back(file);
      }
      // A chosen subset of the owner's record: id, status, revoked and share_url are left out. A
      // field added to share_of does not reach recipients unless it is named here.
      return Json{{"name", share.record["name"]},
                  {"scope", share.record["scope"]},
                  {"size_bytes", share.record["size_bytes"]},
                  {"created_at", share.record["created_at"]},
                  {"expires_at", share.record["expires_at"]},
                  {"passphrase_hint", share.record["passphrase_hint"]},
                  {"download_url", "/share/" + percent_encode(sid) + "/payload"},
                  {"encryption_meta", Json::parse(share.encryption_meta)},
                  {"attachments", files}};
    });
    send_json(res, 200, document);
  });

  router.add("GET", "/share/{sid}/payload", BodyKind::none, [&ctx](ApiRequest &req, auto &res) {
    // The state is checked again for each download, so a revocation also stops recipients who
    // fetched the document earlier.
    Share share = ctx.db.read([&](Connection &c) { return load_public_share(c, ctx, req.param("sid")); });
    send_object(ctx, share.object_key, share.version_id, res);
  });

  router.add("GET", "/share/{sid}/attachments/{aid}/download", BodyKind::none,
             [&ctx](ApiRequest &req, auto &res) {
               ShareFile file = ctx.db.read([&](Connection &c) {
                 // The result is dropped; the call is there to throw for a share that is not
                 // active.
                 load_public_share(c, ctx, req.param("sid"));
                 return load_public_share_file(c, req.param("sid"), req.param("aid"));
               });
               // Answers with an address and the file's details, not the bytes. The ids are
               // percent-encoded because they come from the request path and go back into one.
               send_json(res, 200,
                         {{"download_url", "/share/" + percent_encode(req.param("sid")) +
                                               "/attachments/" + percent_encode(req.param("aid")) +
                                               "/content"},
                          {"name", file.name},
                          {"content_type", file.content_type}});
             });

  router.add("GET", "/share/{sid}/attachments/{aid}/content", BodyKind::none,
             [&ctx](ApiRequest &req, auto &res) {
               ShareFile file = ctx.db.read([&](Connection &c) {
                 // Repeats the check of the download route, since this address carries no
                 // signature or time limit and may be requested directly or much later.
                 load_public_share(c, ctx, req.param("sid"));
                 return load_public_share_file(c, req.param("sid"), req.param("aid"));
               });
               send_object(ctx, file.object_key, file.version_id, res);
             });
}
