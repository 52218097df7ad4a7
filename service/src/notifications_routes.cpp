/*
 * Serves an account's notification inbox and preferences over HTTP. Handlers authenticate first,
 * then check the query or body, and only then call the store functions inside a database read or
 * write. Bad input and unknown ids leave as thrown errors, so the code after a check can rely on
 * its values. The test route is the exception: it takes the account from a username in the body
 * and is registered only when the context has test hooks.
 */
#include "notifications_routes.h"

#include "json_fields.h"
#include "notifications_store.h"
#include "support_threads_store.h"

namespace {

constexpr int kDefaultListLimit = 25;
constexpr int kMaxListLimit = 100;
constexpr size_t kQuietHoursMaxLength = 32;

// Answers 25 when the parameter is absent. Text that is not a number or overflows int makes stoi
// throw; the empty catch lets those cases fall through to the same error as a value out of range.
int list_limit(const ApiRequest &req) {
  auto text = req.query_value("limit");
  if (!text) return kDefaultListLimit;
  try {
    size_t used = 0;
    int limit = std::stoi(*text, &used);
    // stoi stops at the first character it cannot use, so "10abc" yields 10 with `used` = 2
    // against a size of 5 and is refused.
    if (used == text->size() && limit >= 1 && limit <= kMaxListLimit) return limit;
  } catch (const std::exception &) {
  }
  // The range is spelled out in this text, so it has to change together with kMaxListLimit.
  throw bad_request("limit must be a whole number from 1 to 100");
}

// list_notifications() treats an unknown state as no filter, so a misspelt one has to be stopped
// here.
std::string list_state(const ApiRequest &req) {
  std::string state = req.query_value("state").value_or("all");
  if (state != "all" && state != "unread" && state != "saved" && state != "done")
    throw bad_request("state must be \"all\", \"unread\", \"saved\" or \"done\"");
  return state;
}

// The preferences sent, checked member by member over the stored record.
Json checked_preferences(const Json &body, Json record) {
  // These names must match the members of the default preferences. One missing here would be
  // refused as unknown; one missing there would be accepted and then ignored by the loop below.
  JsonFields fields(body, {"inbox_enabled", "email_enabled", "push_enabled", "desktop_enabled",
                           "digest_enabled", "quiet_hours_start", "quiet_hours_end",
                           "allow_preview_local_only", "share_created", "share_revoked",
                           "attachment_upload_failures", "security_alerts", "admin_messages",
                           "collaboration_mentions"});
  for (auto &[name, value] : record.items()) {
    // A member that was not sent keeps its stored or default value, which makes this a partial
    // update.
    if (!fields.has(name.c_str())) continue;
    // Null clears a quiet-hours bound. For the switches null is refused, because boolean() treats
    // it as a missing field.
    if (name == "quiet_hours_start" || name == "quiet_hours_end")
      value = fields.is_null(name.c_str()) ? Json(nullptr) : Json(fields.string(name.c_str(), kQuietHoursMaxLength));
    else
      value = fields.boolean(name.c_str());
  }
  return record;
}

// Adds one PATCH route that takes {"value": true or false}. The handler outlives this call, so it
// copies `flag` and keeps a reference to the context, which must live as long as the router.
void add_flag_route(Router &router, ServiceContext &ctx, const char *path, NotificationFlag flag) {
  router.add("PATCH", path, BodyKind::json, [&ctx, flag](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    Json body = req.json();
    JsonFields fields(body, {"value"});
    bool value = fields.boolean("value");
    // Marking read clears the unread flag; saved and done are stored as sent.
    bool stored = flag == NotificationFlag::unread ? !value : value;
    // False covers both an id that does not exist and one owned by another account, so the 404
    // does not tell them apart.
    bool found = ctx.db.write([&](Transaction &tx) {
      return set_notification_flag(tx, account.id, req.param("nid"), flag, stored);
    });
    if (!found) throw not_found("Notification not found");
    send_json(res, 200, {{"ok", true}});
  });
}

void register_test_notification_route(Router &router, ServiceContext &ctx) {
  router.add("POST", "/__test/notifications", BodyKind::json, [&ctx](ApiRequest &req, auto &res) {
    // A caller from another host gets a 404, as if the route did not exist.
    if (!is_loopback_host(req.http.remote_addr)) throw not_found("Not found");
    Json body = req.json();
    JsonFields fields(body, {"username", "event_type", "category", "priority", "object_label_safe"});
    std::string username = fields.string("username", 256);
    // The values fill NewNotification by position, so their order must follow its members: event
    // type, category, priority, label.
    NewNotification n{fields.string("event_type", 64), fields.optional_string("category", 64).value_or("general"),
                      fields.optional_string("priority", 32).value_or("normal"),
                      fields.optional_string("object_label_safe", 256).value_or("")};
    // The account lookup and the insert share one transaction, so the account cannot disappear
    // between them.
    auto id = ctx.db.write([&](Transaction &tx) -> std::optional<std::string> {
      Query q = tx.query("SELECT id FROM accounts WHERE username = ?", username);
      if (!q.next()) throw not_found("No such account");
      std::string account_id = q.text(0);
      return record_notification(tx, account_id, n, ctx.now_text());
    });
    // A null id with status 201 means the account's preferences kept the notification out.
    send_json(res, 201, {{"id", id ? Json(*id) : Json(nullptr)}});
  });
}

}  // namespace

void register_notification_routes(Router &router, ServiceContext &ctx) {
  // The handlers below query these tables, so the schema is handed over while routes are being
  // registered, before requests arrive.
  ctx.db.add_schema(notifications_schema());

  router.add("GET", "/api/notifications/settings", BodyKind::none, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    send_json(res, 200, ctx.db.read([&](Connection &c) { return notification_preferences(c, account.id); }));
  });

  router.add("PATCH", "/api/notifications/settings", BodyKind::json, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    Json body = req.json();
    // Reading, merging and storing happen in one write transaction, so two concurrent updates of
    // different switches do not undo each other. A bad field throws before the store call, leaving
    // the old record in place.
    Json stored = ctx.db.write([&](Transaction &tx) {
      Json record = checked_preferences(body, notification_preferences(tx.connection, account.id));
      store_notification_preferences(tx, account.id, record);
      return record;
    });
    send_json(res, 200, stored);
  });

  router.add("GET", "/api/notifications", BodyKind::none, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    std::string state = list_state(req);
    int limit = list_limit(req);
    send_json(res, 200, ctx.db.read([&](Connection &c) { return list_notifications(c, account.id, state, limit); }));
  });

  router.add("GET", "/api/notifications/summary", BodyKind::none, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    // The bell counts both kinds of news: unread notifications and unread support replies.
    int64_t unread = ctx.db.read([&](Connection &c) {
      return unread_notification_count(c, account.id) + unread_support_messages(c, account.id);
    });
    send_json(res, 200, {{"total", unread}});
  });

  router.add("POST", "/api/notifications/mark-all-read", BodyKind::json, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    Json body = req.json();
    // The empty list allows no members, so the body must be exactly {}.
    JsonFields fields(body, {});
    ctx.db.write([&](Transaction &tx) { mark_all_notifications_read(tx, account.id); });
    send_json(res, 200, {{"ok", true}});
  });

  // The path says "read" but the column holds "unread": {"value": true} on this route stores
  // unread = 0.
  add_flag_route(router, ctx, "/api/notifications/{nid}/read", NotificationFlag::unread);
  add_flag_route(router, ctx, "/api/notifications/{nid}/saved", NotificationFlag::saved);
  add_flag_route(router, ctx, "/api/notifications/{nid}/done", NotificationFlag::done);

  if (ctx.test_hooks) register_test_notification_route(router, ctx);
}
