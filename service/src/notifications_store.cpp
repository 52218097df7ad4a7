/*
 * Keeps notifications and preferences in two SQLite tables and decides whether a new notification
 * is recorded at all. Preferences are stored as one JSON text per account and laid over built-in
 * defaults on each read, so callers get a complete record even when nothing is stored.
 * record_notification() consults that record before inserting; the listing, flag and count
 * functions work on the rows alone. Functions that change data take a Transaction, so the caller
 * decides what is committed together.
 */
#include "notifications_store.h"

#include "crypto.h"

namespace {

// Preferences of an account that never changed them.
const Json &preference_defaults() {
  // Built once on first use and shared between calls; callers that need to change it work on a
  // copy.
  static const Json defaults = {
      {"inbox_enabled", true},
      {"email_enabled", false},
      {"push_enabled", false},
      {"desktop_enabled", false},
      {"digest_enabled", false},
      {"quiet_hours_start", nullptr},
      {"quiet_hours_end", nullptr},
      {"allow_preview_local_only", true},
      {"share_created", true},
      {"share_revoked", true},
      {"attachment_upload_failures", true},
      {"security_alerts", true},
      {"admin_messages", true},
      {"collaboration_mentions", true},
  };
  return defaults;
}

// A column name cannot be bound as an SQL parameter, so it is picked from these fixed words and
// joined into the statement.
const char *flag_column(NotificationFlag flag) {
  switch (flag) {
    case NotificationFlag::unread:
      return "unread";
    case NotificationFlag::saved:
      return "saved";
    case NotificationFlag::done:
      return "done";
  }
  // Reached only by a value outside the enum.
  return "unread";
}

}  // namespace

// `seq` rises with each insert and gives the inbox its order, independent of the created_at text;
// `id` is the name clients see. IF NOT EXISTS lets the script run again on an existing database.
const char *notifications_schema() {
  return R"sql(
CREATE TABLE IF NOT EXISTS notifications (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  id TEXT NOT NULL UNIQUE,
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  event_type TEXT NOT NULL,
  category TEXT NOT NULL,
  priority TEXT NOT NULL,
  object_label_safe TEXT NOT NULL,
  created_at TEXT NOT NULL,
  unread INTEGER NOT NULL DEFAULT 1,
  saved INTEGER NOT NULL DEFAULT 0,
  done INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS notifications_by_account ON notifications(account_id, seq);
CREATE TABLE IF NOT EXISTS notification_preferences (
  account_id TEXT PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
  preferences_json TEXT NOT NULL
);
)sql";
}

// The defaults also act as the list of known names: a stored member that is no longer among them
// is dropped, and a newly added default appears for accounts with an older record.
Json notification_preferences(Connection &c, const std::string &account_id) {
  Json record = preference_defaults();
  Query q = c.query("SELECT preferences_json FROM notification_preferences WHERE account_id = ?", account_id);
  if (q.next()) {
    // With exceptions turned off, unreadable text gives a discarded value that is not an object,
    // so the account falls back to the defaults.
    Json stored = Json::parse(q.text(0), nullptr, false);
    if (stored.is_object())
      for (auto &[name, value] : stored.items())
        if (record.contains(name)) record[name] = value;
  }
  return record;
}

// Replaces the whole stored text, so `record` must be complete: a member left out returns to its
// default on the next read.
void store_notification_preferences(Transaction &tx, const std::string &account_id, const Json &record) {
  tx.run(
      "INSERT INTO notification_preferences (account_id, preferences_json) VALUES (?, ?) "
      "ON CONFLICT(account_id) DO UPDATE SET preferences_json = excluded.preferences_json",
      account_id, record.dump());
}

std::optional<std::string> record_notification(Transaction &tx, const std::string &account_id,
                                               const NewNotification &n, const std::string &created_at) {
  // Besides inbox_enabled, only a boolean preference with exactly the event type's name can block.
  // With share_created set to false, a "share_created" event is dropped, while an event type
  // without such a preference is recorded.
  Json preferences = notification_preferences(tx.connection, account_id);
  if (!preferences.value("inbox_enabled", true)) return std::nullopt;
  // Event types that have a switch of their own (share_created, security_alerts, ...) obey it.
  if (preferences.contains(n.event_type) && preferences[n.event_type].is_boolean() &&
      !preferences[n.event_type].get<bool>())
    return std::nullopt;
  std::string id = new_uuid();
  // The flags are left to the column defaults, so a new row starts with unread = 1, saved = 0 and
  // done = 0.
  tx.run(
      "INSERT INTO notifications (id, account_id, event_type, category, priority, object_label_safe, "
      "created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
      id, account_id, n.event_type, n.category, n.priority, n.object_label_safe, created_at);
  return id;
}

Json list_notifications(Connection &c, const std::string &account_id, const std::string &state, int limit) {
  // Only these fixed fragments enter the SQL text, never `state` itself. "all" and any unknown
  // word add no filter.
  std::string filter = state == "unread" ? " AND unread = 1"
                       : state == "saved" ? " AND saved = 1"
                       : state == "done"  ? " AND done = 1"
                                          : "";
  // The index on (account_id, seq) matches this filter and order. The reads below go by column
  // position, so a change to the SELECT list must be carried over to them.
  Query q = c.query(
      "SELECT id, event_type, category, priority, created_at, unread, saved, done, object_label_safe "
      "FROM notifications WHERE account_id = ?" + filter + " ORDER BY seq DESC LIMIT ?",
      account_id, limit);
  // Starting from an explicit array makes an empty inbox come out as [] and not null.
  Json list = Json::array();
  while (q.next())
    list.push_back({{"id", q.text(0)},
                    {"event_type", q.text(1)},
                    {"category", q.text(2)},
                    {"priority", q.text(3)},
                    {"created_at", q.text(4)},
                    {"unread", q.integer(5) != 0},
                    {"saved", q.integer(6) != 0},
                    {"done", q.integer(7) != 0},
                    {"object_label_safe", q.text(8)}});
  return list;
}

// The account id in the WHERE clause limits the change to the owner's rows; for another account's
// id nothing matches and the answer is false.
bool set_notification_flag(Transaction &tx, const std::string &account_id, const std::string &id,
                           NotificationFlag flag, bool value) {
  tx.run(std::string("UPDATE notifications SET ") + flag_column(flag) + " = ? WHERE account_id = ? AND id = ?",
         value, account_id, id);
  return tx.changes() > 0;  // SQLite counts a matched row even when its value was already set
}

void mark_all_notifications_read(Transaction &tx, const std::string &account_id) {
  // The unread = 1 condition avoids rewriting rows that are already read; saved and done stay as
  // they are.
  tx.run("UPDATE notifications SET unread = 0 WHERE account_id = ? AND unread = 1", account_id);
}

int64_t unread_notification_count(Connection &c, const std::string &account_id) {
  return c.scalar("SELECT COUNT(*) FROM notifications WHERE account_id = ? AND unread = 1", account_id).value_or(0);
}
