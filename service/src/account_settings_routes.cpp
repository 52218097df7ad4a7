/*
 * Serves an account's settings as a full record while storing only a sparse JSON object of the
 * members it has set. One table of members gives each name its type and default: PATCH uses it to
 * check what was sent, and both routes use it to fill in the answer. A PATCH checks the body
 * before the write begins, then merges it into the stored object and answers from the merged
 * result.
 */
#include "account_settings_routes.h"

#include <array>

#include "json_fields.h"

namespace {

enum class Kind { text, integer, boolean, text_or_null };

struct Member {
  const char *name;
  Kind kind;
  Json fallback;  // the value of an account that never set it
};

// The label library is the largest member: a few thousand labels fit well inside this.
constexpr size_t kLabelsMaxLength = 256 * 1024;
constexpr size_t kTextMaxLength = 200;

// The PATCH handler repeats these names in its own list, so the two have to be kept in step. The
// array size has to match as well: a size larger than the entries would compile and leave a member
// with a null name.
const std::array<Member, 12> &members() {
  static const std::array<Member, 12> all{{
      {"locale", Kind::text, "en"},
      {"timezone", Kind::text, "UTC"},
      {"date_format", Kind::text, "iso"},
      {"default_share_expiry_days", Kind::integer, 7},
      {"default_map_layout", Kind::text, "mindmap"},
      {"default_map_theme", Kind::text, "system"},
      {"default_export_format", Kind::text, "quillmoss"},
      {"default_node_style_preset", Kind::text, "default"},
      {"default_include_attachments_on_share", Kind::boolean, false},
      {"accessibility_reduce_motion", Kind::boolean, false},
      {"sync_appearance_across_devices", Kind::boolean, false},
      {"user_labels_json", Kind::text_or_null, nullptr},
  }};
  return all;
}

// The value sent for one member, checked for its type; throws a 400 otherwise.
Json checked_value(const JsonFields &fields, const Member &member) {
  switch (member.kind) {
    case Kind::text:
      return fields.string(member.name, kTextMaxLength);
    case Kind::integer:
      return fields.integer(member.name, INT32_MIN, INT32_MAX);
    case Kind::boolean:
      return fields.boolean(member.name);
    case Kind::text_or_null:
      // Null is a value of its own here, so it is tested before the text check.
      if (fields.is_null(member.name)) return nullptr;
      return fields.string(member.name, kLabelsMaxLength);
  }
  return nullptr;
}

// Only the members an account has set are stored; the rest answer their defaults.
Json stored_changes(Connection &c, const std::string &account_id) {
  Query q = c.query("SELECT settings_json FROM account_settings WHERE account_id = ?", account_id);
  if (!q.next()) return Json::object();
  // Parsing without exceptions turns damaged text into a discarded value, which is not an object.
  // Such a row reads as if nothing had been set, and the next PATCH replaces it.
  Json changes = Json::parse(q.text(0), nullptr, false);
  return changes.is_object() ? changes : Json::object();
}

Json whole_record(const Json &changes) {
  Json record = Json::object();
  // Going through the table rather than the stored keys leaves out a stored key that the table
  // does not list. The contains() test is needed because reading a missing key from a const object
  // is undefined.
  for (const Member &member : members())
    record[member.name] = changes.contains(member.name) ? changes[member.name] : member.fallback;
  return record;
}

}  // namespace

void register_account_settings_routes(Router &router, ServiceContext &ctx) {
  ctx.db.add_schema(R"sql(
CREATE TABLE IF NOT EXISTS account_settings (
  account_id TEXT PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
  settings_json TEXT NOT NULL
);
)sql");

  router.add("GET", "/api/auth/settings", BodyKind::none, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    Json changes = ctx.db.read([&](Connection &c) { return stored_changes(c, account.id); });
    send_json(res, 200, whole_record(changes));
  });

  // Merges only the members sent, so the synced defaults and the label library never
  // overwrite each other.
  router.add("PATCH", "/api/auth/settings", BodyKind::json, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    Json body = req.json();
    JsonFields fields(body, {"locale", "timezone", "date_format", "default_share_expiry_days",
                             "default_map_layout", "default_map_theme", "default_export_format",
                             "default_node_style_preset", "default_include_attachments_on_share",
                             "accessibility_reduce_motion", "sync_appearance_across_devices",
                             "user_labels_json"});
    Json sent = Json::object();
    for (const Member &member : members())
      if (fields.has(member.name)) sent[member.name] = checked_value(fields, member);
    // The old object is read in the same write transaction as the upsert, so that another change
    // cannot land in between and be overwritten.
    Json changes = ctx.db.write([&](Transaction &tx) {
      Json merged = stored_changes(tx.connection, account.id);
      // update() replaces values key by key and keeps a sent null, where merge_patch() would
      // remove the key. Stored {"locale":"de","timezone":"UTC"} with {"locale":"fr"} sent becomes
      // {"locale":"fr","timezone":"UTC"}.
      merged.update(sent);
      tx.run(
          "INSERT INTO account_settings (account_id, settings_json) VALUES (?, ?) "
          "ON CONFLICT(account_id) DO UPDATE SET settings_json = excluded.settings_json",
          account.id, merged.dump());
      return merged;
    });
    send_json(res, 200, whole_record(changes));
  });
}
