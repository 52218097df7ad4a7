// Vault records, their metadata and the account's storage summary (/api/mindmaps...).
#include <algorithm>
#include <regex>
#include <set>

#include "crypto.h"
#include "json_fields.h"
#include "json_text.h"
#include "objects.h"
#include "routes.h"
#include "vault_access.h"
#include "vault_list_cache.h"

namespace {

// Envelope sizes in bytes: X25519 public key, ML-KEM-768 ciphertext, sealed data key.
constexpr size_t kEphClassical = 32, kEphPq = 1088, kWrappedDek = 60;
// Upper limit for sealed titles and notes, 65536.
constexpr size_t kMaxSealedText = 64 * 1024;

// write_vault_record reads these as columns 0 to 9, and vault_detail appends its own from 10 on.
// Adding a column here shifts those later indexes.
constexpr const char *kVaultColumns =
    "v.id, v.title_encrypted, v.vault_color, v.vault_note_encrypted, v.vault_sharing_mode, "
    "v.vault_encryption_mode, v.max_versions, v.vault_labels, v.created_at, v.updated_at";

// The sharing mode is derived while a publication or a live share exists; the stored value
// covers everything else. Both sets are read once per answer, not once per vault.
struct SharingState {
  // The transparent comparison lets mode search with a string_view without building a string for
  // each vault.
  std::set<std::string, std::less<>> published, shared;
  std::optional<std::string> next_expiry;  // when a live share stops being live

  SharingState(Connection &c, const std::string &account_id, const std::string &now) {
    Query p = c.query(
        "SELECT vault_id FROM publications WHERE account_id = ? AND live_version_id IS NOT NULL",
        account_id);
    while (p.next()) published.insert(p.text(0));
    // The date has to be tested here because an expired share keeps the status active in the
    // table. A share that expires exactly now no longer counts, as in share_of.
    Query s = c.query(
        "SELECT s.vault_id FROM shares s JOIN vaults v ON v.id = s.vault_id "
        "WHERE v.account_id = ? AND s.status = 'active' "
        "AND (s.expires_at IS NULL OR s.expires_at > ?)",
        account_id, now);
    while (s.next()) shared.insert(s.text(0));
    // Shares without a date drop out, since a comparison with NULL is not true.
    Query e = c.query(
        "SELECT MIN(s.expires_at) FROM shares s JOIN vaults v ON v.id = s.vault_id "
        "WHERE v.account_id = ? AND s.status = 'active' AND s.expires_at > ?",
        account_id, now);
    // MIN gives a row even when nothing matched; its value is then NULL and next_expiry stays
    // empty.
    if (e.next()) next_expiry = e.optional_text(0);
  }

  // A vault in both sets is reported as published. The result may point into the stored argument,
  // so it is valid only as long as that text, here the current row.
  std::string_view mode(std::string_view vault_id, std::string_view stored) const {
    if (published.find(vault_id) != published.end()) return "published";
    if (shared.find(vault_id) != shared.end()) return "shared";
    return stored;
  }
};

// Writes one VaultRecord as JSON text; the list is long and asked for often, so it is written
// directly rather than built as a tree.
void write_vault_record(std::string &out, const Query &q, const SharingState &sharing) {
  // Puts a comma before each member, so id has to be written first without it. The name is not
  // escaped and must be a plain literal.
  auto member = [&out](const char *name, std::string_view value) {
    out += ",\"";
    out += name;
    out += "\":";
    append_json_string(out, value);
  };
  out += "{\"id\":";
  append_json_string(out, q.view(0));
  member("title_encrypted", q.view(1));
  // A missing colour leaves the member out altogether, while a missing note is written as null;
  // clients see the two cases differently.
  if (!q.is_null(2)) member("vault_color", q.view(2));
  if (q.is_null(3)) out += ",\"vault_note_encrypted\":null";
  else member("vault_note_encrypted", q.view(3));
  member("vault_sharing_mode", sharing.mode(q.view(0), q.view(4)));
  member("vault_encryption_mode", q.view(5));
  out += ",\"max_versions\":";
  out += std::to_string(q.integer(6));
  out += ",\"vault_labels\":";
  // Goes in without quotes or escaping, so text that is not valid JSON would spoil the whole list.
  // The meta route writes this column from a JSON dump.
  out += q.view(7);  // stored as JSON text
  member("created_at", q.view(8));
  member("updated_at", q.view(9));
  out += '}';
}

// The three parts belong to one sealing and are stored and replaced together.
struct Envelope {
  std::string eph_classical_public, eph_pq_ciphertext, wrapped_dek;
};

// The body shared by creating a vault and by changing its title.
struct VaultWrite {
  std::string title_encrypted;
  Envelope envelope;
};

// Holds the envelope until a blob arrives for it. Replacing relies on vault_id being unique in the
// table: two title changes before an upload leave only the second envelope.
void keep_pending_envelope(Transaction &tx, const std::string &vault_id, const Envelope &envelope) {
  tx.run(
      "INSERT OR REPLACE INTO pending_envelopes (vault_id, eph_classical_public, "
      "eph_pq_ciphertext, wrapped_dek) VALUES (?,?,?,?)",
      vault_id, envelope.eph_classical_public, envelope.eph_pq_ciphertext, envelope.wrapped_dek);
}

// Equal minimum and maximum make a length exact: an eph_pq_ciphertext of 1087 bytes is refused.
// The title has only a lower limit of 28 and the general upper limit.
VaultWrite read_vault_write(const ApiRequest &req) {
  Json body = req.json();
  JsonFields fields(body,
                    {"title_encrypted", "eph_classical_public", "eph_pq_ciphertext", "wrapped_dek"});
  return {fields.base64("title_encrypted", 28, kMaxSealedText),
          {fields.base64("eph_classical_public", kEphClassical, kEphClassical),
           fields.base64("eph_pq_ciphertext", kEphPq, kEphPq),
           fields.base64("wrapped_dek", kWrappedDek, kWrappedDek)}};
}

// Trims, lowers and removes duplicates, keeping the order of first appearance: " Work ", "home",
// "WORK" and a blank label give "work", "home".
std::vector<std::string> normalised_labels(const std::vector<std::string> &labels) {
  std::vector<std::string> out;
  for (std::string label : labels) {
    auto begin = label.find_first_not_of(" \t\r\n");
    auto end = label.find_last_not_of(" \t\r\n");
    // A blank label has no first character to find and becomes empty, to be dropped below.
    // Otherwise both ends exist: in " ab " they are 1 and 2, so two characters are kept.
    label = begin == std::string::npos ? "" : label.substr(begin, end - begin + 1);
    // Changes only the letters A to Z, so the bytes of other UTF-8 characters pass through
    // unharmed.
    for (char &c : label)
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (!label.empty() && std::find(out.begin(), out.end(), label) == out.end())
      out.push_back(label);
  }
  return out;
}

// Runs several queries and so belongs inside one read, which keeps the vault, its sharing state
// and its newest version consistent.
Json vault_detail(Connection &c, const std::string &account_id, const std::string &vault_id,
                  const std::string &now) {
  Query q = c.query(std::string("SELECT ") + kVaultColumns +
                        ", v.total_version_count, e.eph_classical_public, e.eph_pq_ciphertext, "
                        "e.wrapped_dek FROM vaults v "
                        "LEFT JOIN pending_envelopes e ON e.vault_id = v.id "
                        "WHERE v.id = ? AND v.account_id = ?",
                    vault_id, account_id);
  // A vault of another account gives the same answer as one that does not exist.
  if (!q.next()) throw not_found("Vault not found");
  std::string record;
  // Uses the writer of the list and parses its text again, so both answers describe a vault in the
  // same way.
  write_vault_record(record, q, SharingState(c, account_id, now));
  Json detail = Json::parse(record);
  detail["total_version_count"] = q.integer(10);
  // The envelope that opens the current blob; before the first upload, the one that will.
  Query current = c.query(
      "SELECT version_id, eph_classical_public, eph_pq_ciphertext, wrapped_dek FROM blob_versions "
      "WHERE vault_id = ? ORDER BY version_number DESC LIMIT 1",
      vault_id);
  // Once a version exists, its own envelope is returned even while a newer one is pending, because
  // the pending envelope does not open the stored blob.
  if (current.next()) {
    detail["minio_version_id"] = current.text(0);
    detail["eph_classical_public"] = current.text(1);
    detail["eph_pq_ciphertext"] = current.text(2);
    detail["wrapped_dek"] = current.text(3);
  } else {
    // A null version id tells the client that nothing has been uploaded yet; the envelope then
    // comes from the pending row joined above.
    detail["minio_version_id"] = nullptr;
    detail["eph_classical_public"] = q.text(11);
    detail["eph_pq_ciphertext"] = q.text(12);
    detail["wrapped_dek"] = q.text(13);
  }
  return detail;
}

}  // namespace

void register_vault_routes(Router &router, ServiceContext &ctx) {
  // The handler holds its own shared pointer, so the cache lives as long as the route does.
  auto list_cache = std::make_shared<VaultListCache>();
  router.add("GET", "/api/mindmaps", BodyKind::none, [&ctx, list_cache](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    std::string now = ctx.now_text();
    // Taken before the rows are read. If a write lands in between, the list is filed under the
    // older number and not mistaken for the newer state.
    uint64_t generation = ctx.db.generation();
    res.status = 200;
    res.set_header("Content-Type", "application/json");
    // The status and content type are already set above, so a hit needs only the body. The same
    // now serves the cache lookup and the sharing state.
    if (auto cached = list_cache->find(account.id, generation, now)) {
      res.body = *cached;
      return;
    }
    std::optional<std::string> valid_until;
    std::string list = ctx.db.read([&](Connection &c) {
      SharingState sharing(c, account.id, now);
      // A share expires without any write, so the generation alone would not show that a vault has
      // stopped being shared; the cached list must end at that moment.
      valid_until = sharing.next_expiry;
      std::string out = "[";
      Query q = c.query(std::string("SELECT ") + kVaultColumns +
                            " FROM vaults v WHERE v.account_id = ? ORDER BY v.updated_at DESC, v.id",
                        account.id);
      while (q.next()) {
        // Longer than one character means that a record already follows the bracket. An account
        // without vaults gets "[]".
        if (out.size() > 1) out += ',';
        write_vault_record(out, q, sharing);
      }
      out += ']';
      return out;
    });
    // The body is copied before the list is moved into the cache; after the move its content could
    // not be relied on.
    res.body = list;
    list_cache->store(account.id, generation, valid_until, std::move(list));
  });

  router.add("POST", "/api/mindmaps", BodyKind::json, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    VaultWrite write = read_vault_write(req);
    std::string id = new_uuid();
    std::string now = ctx.now_text();
    std::string blob_key = ctx.db.write([&](Transaction &tx) {
      // The row first gets an empty blob_key, then the key is made for the vault's id and filled
      // in. All of it is one transaction, so the empty value is not left behind.
      tx.run(
          "INSERT INTO vaults (id, account_id, title_encrypted, blob_key, created_at, updated_at) "
          "VALUES (?,?,?,'',?,?)",
          id, account.id, write.title_encrypted, now, now);
      keep_pending_envelope(tx, id, write.envelope);
      std::string key = create_object_key(tx, account.id, id, now);
      tx.run("UPDATE vaults SET blob_key = ? WHERE id = ?", key, id);
      return key;
    });
    send_json(res, 201,
              {{"id", id},
               {"minio_object_key", blob_key},
               {"upload_url", "/api/mindmaps/" + id + "/upload"}});
  });

  router.add("GET", "/api/mindmaps/my/storage", BodyKind::none, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    Json summary = ctx.db.read([&](Connection &c) {
      Json vaults = Json::array();
      int64_t total = 0, attachment_count = 0, attachment_bytes = 0;
      // Counts and sums are separate subqueries because joining both tables would multiply rows: 3
      // versions and 2 attachments would give 6, each size counted several times. COALESCE turns
      // the NULL sum of an empty set into 0.
      Query q = c.query(
          "SELECT v.id, "
          "(SELECT COUNT(*) FROM blob_versions b WHERE b.vault_id = v.id), "
          "(SELECT COALESCE(SUM(b.size_bytes), 0) FROM blob_versions b WHERE b.vault_id = v.id), "
          "(SELECT COUNT(*) FROM attachments a WHERE a.vault_id = v.id AND a.status = 'available'), "
          "(SELECT COALESCE(SUM(a.size_bytes), 0) FROM attachments a "
          " WHERE a.vault_id = v.id AND a.status = 'available') "
          "FROM vaults v WHERE v.account_id = ? ORDER BY v.updated_at DESC, v.id",
          account.id);
      while (q.next()) {
        // The total already includes attachments: versions of 300 bytes and attachments of 50 give
        // total_bytes 350 and attachment_bytes 50, so the two must not be added together.
        int64_t vault_total = q.integer(2) + q.integer(4);
        vaults.push_back({{"id", q.text(0)},
                          {"version_count", q.integer(1)},
                          {"attachment_count", q.integer(3)},
                          {"total_bytes", vault_total},
                          {"attachment_bytes", q.integer(4)}});
        total += vault_total;
        attachment_count += q.integer(3);
        attachment_bytes += q.integer(4);
      }
      return Json{{"vaults", vaults},
                  {"total_bytes", total},
                  {"attachment_count", attachment_count},
                  {"attachment_bytes", attachment_bytes}};
    });
    send_json(res, 200, summary);
  });

  router.add("GET", "/api/mindmaps/{id}", BodyKind::none, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    send_json(res, 200, ctx.db.read([&](Connection &c) {
                return vault_detail(c, account.id, req.param("id"), ctx.now_text());
              }));
  });

  // The title changes at once; the envelope waits for the upload of the blob it opens.
  router.add("PUT", "/api/mindmaps/{id}", BodyKind::json, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    VaultWrite write = read_vault_write(req);
    std::string updated = ctx.db.write([&](Transaction &tx) {
      // The statements after this go by vault id alone, so the check has to come first.
      require_own_vault(tx.connection, account.id, req.param("id"));
      tx.run("UPDATE vaults SET title_encrypted = ? WHERE id = ?", write.title_encrypted,
             req.param("id"));
      // Until the new blob is uploaded, vault_detail still returns the envelope of the current
      // version.
      keep_pending_envelope(tx, req.param("id"), write.envelope);
      return touch_vault(tx, req.param("id"), ctx.now_text());
    });
    send_json(res, 200, {{"id", req.param("id")}, {"updated_at", updated}});
  });

  router.add("DELETE", "/api/mindmaps/{id}", BodyKind::json, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    ctx.db.write([&](Transaction &tx) {
      // Both deletions that follow name only the vault, not the account, so ownership must be
      // settled before them.
      require_own_vault(tx.connection, account.id, req.param("id"));
      drop_vault_objects(tx, ctx.store, req.param("id"));
      tx.run("DELETE FROM vaults WHERE id = ?", req.param("id"));
    });
    send_no_content(res);
  });

  router.add("PUT", "/api/mindmaps/{id}/meta", BodyKind::json, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    Json body = req.json();
    JsonFields fields(body, {"title_encrypted", "vault_color", "vault_note_encrypted",
                             "vault_sharing_mode", "vault_encryption_mode", "max_versions",
                             "vault_labels"});
    // Validate everything before changing anything.
    std::vector<std::pair<std::string, std::optional<std::string>>> text_updates;
    // Fields that are absent stay as they are; has separates them from fields sent as null.
    if (fields.has("title_encrypted"))
      text_updates.emplace_back("title_encrypted", fields.base64("title_encrypted", 28, kMaxSealedText));
    if (fields.has("vault_color")) {
      // Null is accepted and clears the colour; any other value must match the pattern from end to
      // end.
      auto color = fields.optional_string("vault_color", 16);
      static const std::regex hex_color("#[0-9a-fA-F]{6}");
      if (color && !std::regex_match(*color, hex_color))
        throw bad_request("Field \"vault_color\" must look like #rrggbb");
      text_updates.emplace_back("vault_color", color);
    }
    if (fields.has("vault_note_encrypted")) {
      // This first reading only finds out whether the note is null or empty. Its limit of 131072
      // leaves room for base64, where 65536 bytes take 87384 characters.
      auto note = fields.optional_string("vault_note_encrypted", kMaxSealedText * 2);
      // Null and empty notes are stored as they are; only a note with content must meet the length
      // limits of sealed text.
      if (note && !note->empty()) note = fields.base64("vault_note_encrypted", 28, kMaxSealedText);
      text_updates.emplace_back("vault_note_encrypted", note);
    }
    // "shared" and "published" describe live shares and publications; they are derived on
    // read, and a card that sends them back must not pin them.
    if (auto mode = fields.optional_string("vault_sharing_mode", 32);
        mode && *mode != "shared" && *mode != "published")
      text_updates.emplace_back("vault_sharing_mode", *mode);
    if (auto mode = fields.optional_string("vault_encryption_mode", 32))
      text_updates.emplace_back("vault_encryption_mode", *mode);
    // Labels are replaced as a whole list, not merged with the stored ones, and kept as a JSON
    // array in text form.
    if (fields.has("vault_labels"))
      text_updates.emplace_back(
          "vault_labels", Json(normalised_labels(fields.string_list("vault_labels", 64, 64))).dump());
    auto max_versions = fields.optional_integer("max_versions", 1, 100000);
    // Without this check an explicit null would look like an absent field and be ignored without
    // notice.
    if (fields.is_null("max_versions")) throw bad_request("Field \"max_versions\" must be an integer");

    std::string updated = ctx.db.write([&](Transaction &tx) {
      const std::string &id = req.param("id");
      require_own_vault(tx.connection, account.id, id);
      // Column names become part of the SQL text, so they must stay literals from the code above
      // and not come from the request. The values are bound, and an empty optional clears its
      // column.
      for (const auto &[column, value] : text_updates)
        tx.run("UPDATE vaults SET " + column + " = ? WHERE id = ?", value, id);
      if (max_versions) {
        tx.run("UPDATE vaults SET max_versions = ? WHERE id = ?", *max_versions, id);
        // Receives no limit of its own, so the new max_versions has to be in the row before this
        // call; lowering it takes effect in the same transaction.
        prune_versions(tx, ctx.store, id);
      }
      // Runs even if no field was sent, and its result is the updated_at returned to the client.
      return touch_vault(tx, id, ctx.now_text());
    });
    send_json(res, 200, {{"id", req.param("id")}, {"updated_at", updated}});
  });
}
