// Publishing: the owner's endpoints (/api/mindmaps/{id}/publication...) and the public documents
// (/publish/{pubid}...). A vault has at most one publication. Readers keep getting the last
// completed generation while a republish is being written; its completion switches over and
// drops the old copies.
#include "crypto.h"
#include "encoding.h"
#include "json_fields.h"
#include "objects.h"
#include "pending_uploads.h"
#include "routes.h"
#include "vault_access.h"

namespace {

// Sent as the Content-Type of every payload; the content_type named in the publish request is read
// but not stored.
constexpr const char *kPublicationType = "application/vnd.quorrelstead.publication+json";

// Holds two states side by side. payload_key, generation and branding_mode belong to the latest
// publish run, finished or not; the live_ fields describe the last completed one and are what
// readers get. Publishing gives generation 1 with no live generation, completing makes it 1 and 1,
// a republish 2 and 1. If that run is abandoned and another started, it is 3 and 1, and completing
// it gives 3 and 3.
struct Publication {
  std::string id, account_id, title, branding_mode, status, payload_key;
  bool include_attachments = false;
  int64_t generation = 0;
  std::optional<int64_t> live_generation;
  std::optional<std::string> live_payload_key, live_version_id, live_branding_mode, published_at;
  int64_t live_size_bytes = 0;
};

// publication_of reads these by position, 0 to 13, so a column added anywhere but at the end
// shifts the indexes after it.
constexpr const char *kPublicationColumns =
    "id, account_id, title, branding_mode, status, payload_key, include_attachments, generation, "
    "live_generation, live_payload_key, live_version_id, live_branding_mode, published_at, "
    "live_size_bytes";

Publication publication_of(const Query &q) {
  Publication p;
  p.id = q.text(0);
  p.account_id = q.text(1);
  p.title = q.text(2);
  p.branding_mode = q.text(3);
  p.status = q.text(4);
  p.payload_key = q.text(5);
  p.include_attachments = q.integer(6) != 0;
  p.generation = q.integer(7);
  // Stays empty before the first completion. drop_files_except and publication_record rely on
  // empty, not on some number, to mean that nothing is live.
  if (!q.is_null(8)) p.live_generation = q.integer(8);
  p.live_payload_key = q.optional_text(9);
  p.live_version_id = q.optional_text(10);
  p.live_branding_mode = q.optional_text(11);
  p.published_at = q.optional_text(12);
  p.live_size_bytes = q.integer(13);
  return p;
}

// Does not look at the owner; both callers run require_own_vault first.
std::optional<Publication> find_by_vault(Connection &c, const std::string &vault_id) {
  Query q = c.query(std::string("SELECT ") + kPublicationColumns + " FROM publications WHERE vault_id = ?",
                    vault_id);
  if (!q.next()) return std::nullopt;
  return publication_of(q);
}

Publication own_publication(Connection &c, const std::string &account_id, const ApiRequest &req) {
  // Ownership is settled first, so a caller without rights to the vault does not learn whether it
  // is published.
  require_own_vault(c, account_id, req.param("id"));
  auto publication = find_by_vault(c, req.param("id"));
  if (!publication) throw not_found("This map is not published");
  return *publication;
}

// The publication behind a public address, only while a completed generation exists.
Publication live_publication(Connection &c, const std::string &publication_id) {
  // Completion sets live_version_id, live_generation and live_payload_key in one UPDATE. Filtering
  // on the first therefore lets the public handlers dereference the other two without a test.
  Query q = c.query(std::string("SELECT ") + kPublicationColumns +
                        " FROM publications WHERE id = ? AND live_version_id IS NOT NULL",
                    publication_id);
  if (!q.next()) throw not_found("This map is not published");
  return publication_of(q);
}

// Drops files (and an unfinished payload) that belong to no generation worth keeping.
void drop_files_except(Transaction &tx, ServiceContext &ctx, const std::string &publication_id,
                       std::optional<int64_t> keep_generation) {
  // The keys are collected first and the inner block ends the query before drop_object_key starts
  // changing tables. Only objects listed in publication_files are dropped here; payload objects
  // are left to the callers.
  std::vector<std::string> keys;
  {
    // An empty keep_generation selects all files; with files of generations 1 and 2 and a value of
    // 1, only those of 2 are selected. SQLite numbers the bare ? as 1, and ?2 appears twice, so
    // two bound values fill three places.
    Query q = tx.query(
        "SELECT object_key FROM publication_files WHERE publication_id = ? "
        "AND (?2 IS NULL OR generation != ?2)",
        publication_id, keep_generation);
    while (q.next()) keys.push_back(q.text(0));
  }
  for (const auto &key : keys) drop_object_key(tx, ctx.store, key);
  // Needs the same condition as the SELECT above: a wider one would delete rows whose objects were
  // not dropped, a narrower one would leave rows pointing at dropped objects.
  tx.run("DELETE FROM publication_files WHERE publication_id = ? AND (?2 IS NULL OR generation != ?2)",
         publication_id, keep_generation);
}

// Mixes both states: status, title, include_attachments and branding_mode come from the latest
// run, while published_at, size and file count describe the live one. During a republish the owner
// thus sees "publishing" next to the numbers readers still get. Before the first completion the
// count is 0 and published_at is null.
Json publication_record(Connection &c, const ServiceContext &ctx, const Publication &p) {
  int64_t files = p.live_generation
                      ? c.scalar("SELECT COUNT(*) FROM publication_files WHERE publication_id = ? "
                                 "AND generation = ? AND status = 'available'",
                                 p.id, *p.live_generation)
                            .value_or(0)
                      : 0;
  return {{"status", p.status},
          {"title", p.title},
          {"published_at", p.published_at ? Json(*p.published_at) : Json(nullptr)},
          {"size_bytes", p.live_size_bytes},
          {"attachment_count", files},
          {"public_url", ctx.web_origin + "/p/" + percent_encode(p.id)},
          {"embed_url", ctx.web_origin + "/embed/" + percent_encode(p.id)},
          {"include_attachments", p.include_attachments},
          {"branding_mode", p.branding_mode}};
}

// Published files are plain and uploaded by the owner, yet served from this origin, so only
// kinds a browser shows without running them are shown inline; everything else is a download.
void send_published_file(httplib::Response &res, std::shared_ptr<const MappedObject> object,
                         const std::string &content_type, const std::string &name) {
  // Compared exactly, so "text/plain; charset=utf-8" is not on the list and becomes a download.
  // HTML and SVG are left out because they can carry scripts: an image/svg+xml file is sent as
  // application/octet-stream with an attachment header.
  static const std::vector<std::string> shown = {"image/png", "image/jpeg", "image/gif",
                                                 "image/webp", "application/pdf", "text/plain"};
  bool inline_kind = std::find(shown.begin(), shown.end(), content_type) != shown.end() ||
                     content_type.rfind("audio/", 0) == 0 || content_type.rfind("video/", 0) == 0;
  // Stops the browser from guessing another type from the bytes, which would undo the choice made
  // above.
  res.set_header("X-Content-Type-Options", "nosniff");
  // The sandbox policy takes scripts and the page's origin away from a file opened directly. PDF
  // is exempt because browsers' built-in viewers can fail to load in a sandboxed document.
  if (content_type != "application/pdf")
    res.set_header("Content-Security-Policy", "default-src 'none'; sandbox");
  // The filename* form carries the name percent-encoded as UTF-8, so quotes, line breaks and
  // non-ASCII letters in it cannot break the header.
  if (!inline_kind)
    res.set_header("Content-Disposition", "attachment; filename*=UTF-8''" + percent_encode(name));
  send_object(res, object, inline_kind ? content_type : "application/octet-stream");
}

}  // namespace

void register_publication_routes(Router &router, ServiceContext &ctx) {
  router.add("GET", "/api/mindmaps/{id}/publication", BodyKind::none, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    send_json(res, 200, ctx.db.read([&](Connection &c) {
                // own_publication supplies the 404 both for a vault that is not the caller's and
                // for one that was not published.
                return publication_record(c, ctx, own_publication(c, account.id, req));
              }));
  });

  router.add("POST", "/api/mindmaps/{id}/publication", BodyKind::json, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    Json body = req.json();
    JsonFields fields(body, {"title", "content_type", "size_bytes", "include_attachments", "branding_mode"});
    std::string title = fields.string("title", 1024);
    fields.optional_string("content_type", 255);
    fields.optional_integer("size_bytes", 0, INT64_MAX);  // always 0: the payload is built later
    bool include_attachments = fields.boolean("include_attachments");
    std::string branding = fields.string("branding_mode", 32);
    if (branding != "quorrelstead" && branding != "none" && branding != "custom")
      throw bad_request("Field \"branding_mode\" must be \"quorrelstead\", \"none\" or \"custom\"");
    std::string payload_key = ctx.db.write([&](Transaction &tx) {
      const std::string &vault_id = req.param("id");
      require_own_vault(tx.connection, account.id, vault_id);
      std::string now = ctx.now_text();
      // Every run gets a key of its own, so uploading the new payload does not touch the one
      // readers are still fetching.
      std::string key = create_object_key(tx, account.id, vault_id, now);
      auto existing = find_by_vault(tx.connection, vault_id);
      if (!existing) {
        // The live columns are not set, so the public address answers 404 until the run is
        // completed.
        tx.run(
            "INSERT INTO publications (id, vault_id, account_id, title, include_attachments, "
            "branding_mode, status, generation, payload_key, created_at) "
            "VALUES (?,?,?,?,?,?,'publishing',1,?,?)",
            new_uuid(), vault_id, account.id, title, include_attachments, branding, key, now);
        return key;
      }
      // An earlier republish that never completed is dropped; the live copy stays.
      if (existing->payload_key != existing->live_payload_key)
        drop_object_key(tx, ctx.store, existing->payload_key);
      // With 1 live and an abandoned 2, the files of 2 go and those of 1 stay. If no run was ever
      // completed, the argument is empty and all files go. The payload test above behaves alike:
      // an empty live key differs from any payload key, so the unfinished payload is dropped.
      drop_files_except(tx, ctx, existing->id, existing->live_generation);
      // No live column is named here, which is what keeps the old copy in view. The generation
      // goes up even after an abandoned run, so a number is not used twice within a publication.
      tx.run(
          "UPDATE publications SET title = ?, include_attachments = ?, branding_mode = ?, "
          "status = 'publishing', generation = generation + 1, payload_key = ? WHERE id = ?",
          title, include_attachments, branding, key, existing->id);
      return key;
    });
    send_json(res, 201, upload_answer(ctx, payload_key));
  });

  router.add("POST", "/api/mindmaps/{id}/publication/attachments", BodyKind::json,
             [&ctx](ApiRequest &req, auto &res) {
               auto account = ctx.authenticate(req);
               Json body = req.json();
               JsonFields fields(body, {"name", "content_type", "size", "node_id", "source_attachment_id"});
               PendingFile file = read_pending_file(fields, ctx);
               std::string id = new_uuid();
               std::string key = ctx.db.write([&](Transaction &tx) {
                 Publication p = own_publication(tx.connection, account.id, req);
                 // Files may join only while a run is open. Status and generation come from the
                 // same read of the row, so the new file is filed under the run that was checked.
                 if (p.status != "publishing") throw conflict("Start publishing this map first");
                 std::string now = ctx.now_text();
                 std::string object_key = create_object_key(tx, account.id, req.param("id"), now);
                 // As with attachments, the announced size goes into both declared_size and
                 // size_bytes, and the file stays pending until its upload is confirmed.
                 tx.run(
                     "INSERT INTO publication_files (id, publication_id, generation, name, "
                     "content_type, declared_size, node_id, source_attachment_id, status, "
                     "object_key, size_bytes, created_at) VALUES (?,?,?,?,?,?,?,?,'pending',?,?,?)",
                     id, p.id, p.generation, file.name, file.content_type, file.size, file.node_id,
                     file.source_attachment_id, object_key, file.size, now);
                 return object_key;
               });
               Json answer = upload_answer(ctx, key);
               // The id of the new publication file, not of the source attachment; the client
               // passes it as {aid} when completing the upload.
               answer["attachment_id"] = id;
               send_json(res, 201, answer);
             });

  router.add("POST", "/api/mindmaps/{id}/publication/attachments/{aid}/complete", BodyKind::json,
             [&ctx](ApiRequest &req, auto &res) {
               auto account = ctx.authenticate(req);
               UploadCompletion completion = read_upload_completion(req);
               ctx.db.write([&](Transaction &tx) {
                 Publication p = own_publication(tx.connection, account.id, req);
                 // The path proves ownership of the vault only, so p.id goes along with aid to
                 // name the publication the file has to belong to.
                 complete_pending_file(tx, kPublicationFiles, req.param("aid"), p.id, completion);
               });
               send_json(res, 200, completed_file_answer(req.param("aid")));
             });

  router.add("POST", "/api/mindmaps/{id}/publication/complete", BodyKind::json,
             [&ctx](ApiRequest &req, auto &res) {
               auto account = ctx.authenticate(req);
               UploadCompletion completion = read_upload_completion(req);
               Json record = ctx.db.write([&](Transaction &tx) {
                 Publication p = own_publication(tx.connection, account.id, req);
                 // Unlike for files, no size was recorded when the run started, so there is none
                 // to hand over for comparison.
                 ObjectVersion stored = verify_upload(tx.connection, p.payload_key,
                                                      completion.version_id, completion.checksum,
                                                      std::nullopt);
                 // The right-hand sides read the row as it was, so the current run becomes the
                 // live one in a single statement and readers see either the old generation or the
                 // new one. Files of this run that are still pending do not hold it up: the public
                 // queries ask for status 'available' and pass over them.
                 tx.run(
                     "UPDATE publications SET status = 'available', live_generation = generation, "
                     "live_payload_key = payload_key, live_version_id = ?, live_size_bytes = ?, "
                     "live_branding_mode = branding_mode, "
                     "live_include_attachments = include_attachments, published_at = ? WHERE id = ?",
                     stored.version_id, stored.size, ctx.now_text(), p.id);
                 // p was loaded before the UPDATE, so it still names the previous live payload.
                 // The comparison matters when completion is repeated: both keys are then the
                 // same, and dropping it would delete the payload just made live.
                 if (p.live_payload_key && *p.live_payload_key != p.payload_key)
                   drop_object_key(tx, ctx.store, *p.live_payload_key);
                 // p.generation is the one that has just gone live; going from 1 to 2 removes the
                 // files of 1.
                 drop_files_except(tx, ctx, p.id, p.generation);
                 // Loaded again because p still holds the values from before the switch.
                 return publication_record(tx.connection, ctx, own_publication(tx.connection, account.id, req));
               });
               send_json(res, 200, record);
             });

  router.add("DELETE", "/api/mindmaps/{id}/publication", BodyKind::json, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    ctx.db.write([&](Transaction &tx) {
      Publication p = own_publication(tx.connection, account.id, req);
      // An empty generation means that nothing is kept, live files included.
      drop_files_except(tx, ctx, p.id, std::nullopt);
      drop_object_key(tx, ctx.store, p.payload_key);
      // After a completed run both keys are the same, and the object must be dropped only once.
      if (p.live_payload_key && *p.live_payload_key != p.payload_key)
        drop_object_key(tx, ctx.store, *p.live_payload_key);
      // Last, after the files that refer to this row by its id.
      tx.run("DELETE FROM publications WHERE id = ?", p.id);
    });
    send_no_content(res);
  });

  router.add("GET", "/publish/{pubid}", BodyKind::none, [&ctx](ApiRequest &req, auto &res) {
    // No sign-in: knowing the id is enough. The document is put together in one read, so its file
    // list and branding belong to the same generation.
    Json document = ctx.db.read([&](Connection &c) {
      Publication p = live_publication(c, req.param("pubid"));
      std::string base = "/publish/" + percent_encode(p.id);
      Json files = Json::array();
      // Bound to the live generation, so files already uploaded for an unfinished republish do not
      // show up.
      Query q = c.query(
          "SELECT id, name, size_bytes FROM publication_files WHERE publication_id = ? "
          "AND generation = ? AND status = 'available' ORDER BY rowid",
          p.id, *p.live_generation);
      while (q.next())
        files.push_back({{"id", q.text(0)},
                         {"name", q.text(1)},
                         {"size_bytes", q.integer(2)},
                         {"download_url", base + "/files/" + percent_encode(q.text(0))}});
      // Uses the live mode, not branding_mode, so a choice made in an unfinished republish stays
      // hidden from readers until completion.
      std::string mode = p.live_branding_mode.value_or("quorrelstead");
      // The account's brand is looked up only for "custom"; in the other modes the default
      // PublicBrand supplies the tagline and logo_url values.
      PublicBrand brand = mode == "custom" ? ctx.brand_for_account(p.account_id) : PublicBrand{};
      return Json{{"id", p.id},
                  {"download_url", base + "/payload"},
                  {"published_at", p.published_at ? Json(*p.published_at) : Json(nullptr)},
                  {"attachments", files},
                  {"branding",
                   {{"mode", mode},
                    {"tagline", brand.tagline ? Json(*brand.tagline) : Json(nullptr)},
                    {"logo_url", brand.logo_url ? Json(*brand.logo_url) : Json(nullptr)}}}};
    });
    send_json(res, 200, document);
  });

  router.add("GET", "/publish/{pubid}/payload", BodyKind::none, [&ctx](ApiRequest &req, auto &res) {
    auto version = ctx.db.read([&](Connection &c) {
      Publication p = live_publication(c, req.param("pubid"));
      return find_object_version(c, *p.live_payload_key, *p.live_version_id);
    });
    // The read has ended before the file is mapped, so a republish may have removed it in between.
    // A missing version and a file that cannot be mapped give the same 404.
    auto object = version ? ctx.store.map(version->file) : nullptr;
    if (!object) throw not_found("This map is not published");
    res.set_header("X-Content-Type-Options", "nosniff");
    send_object(res, object, kPublicationType);
  });

  router.add("GET", "/publish/{pubid}/files/{aid}", BodyKind::none, [&ctx](ApiRequest &req, auto &res) {
    // Filled inside the lambda by reference. They stay empty if no row is found, but then the 404
    // below comes before they are used.
    std::string name, content_type;
    auto version = ctx.db.read([&](Connection &c) -> std::optional<ObjectVersion> {
      Publication p = live_publication(c, req.param("pubid"));
      // The id must belong to this publication and its live generation. File rows get fresh ids in
      // each run, so an address from an earlier generation answers 404 once a republish has been
      // completed.
      Query q = c.query(
          "SELECT object_key, version_id, name, content_type FROM publication_files "
          "WHERE id = ? AND publication_id = ? AND generation = ? AND status = 'available'",
          req.param("aid"), p.id, *p.live_generation);
      if (!q.next()) return std::nullopt;
      name = q.text(2);
      content_type = q.text(3);
      return find_object_version(c, q.text(0), q.text(1));
    });
    auto object = version ? ctx.store.map(version->file) : nullptr;
    if (!object) throw not_found("This file is not published");
    send_published_file(res, object, content_type, name);
  });
}
