/*
 * Keeps support threads and their messages in two SQL tables and shapes rows into the JSON the
 * routes send. Subjects and bodies pass through as opaque text, while topic, kind, status and read
 * flags stay plain so that queries can filter and count. Unread counts are computed from the
 * per-message `read_by_user` flag, not stored on the thread. Adding a message also moves the
 * thread's `last_message_at`, which the user's list sorts by, so messages should go in through
 * `insert_support_message`.
 */
#include "support_threads_store.h"

namespace {

// With exceptions turned off, malformed text gives a discarded value instead of throwing.
Json parse_stored(const std::string &text) { return Json::parse(text, nullptr, false); }

// Columns shared by the list and the detail, in this order.
constexpr const char *kThreadColumns =
    "t.id, t.user_envelope, t.subject, t.topic, t.kind, t.status, t.last_message_at, "
    "(SELECT m.body_md FROM support_messages m WHERE m.thread_id = t.id ORDER BY m.seq DESC LIMIT 1), "
    "(SELECT COUNT(*) FROM support_messages m WHERE m.thread_id = t.id AND m.sender = 'admin' AND m.read_by_user = 0)";

// Reads by position, so the indexes must change together with `kThreadColumns`. Column 7 is the
// body of the newest message, still sealed, and is null for a thread without messages, which
// becomes an empty preview.
Json thread_json(Query &q) {
  return {{"id", q.text(0)},
          {"envelope", parse_stored(q.text(1))},
          {"subject", q.text(2)},
          {"topic", q.text(3)},
          {"kind", q.text(4)},
          {"status", q.text(5)},
          {"last_message_at", q.text(6)},
          {"preview", q.optional_text(7).value_or("")},
          {"unread", q.integer(8)}};
}

// Sorted by `seq`, the insertion order, because two messages can carry the same `created_at`. The
// selected columns follow the field order of `NewSupportMessage`, which the brace initialiser
// below fills by position.
Json messages_of(Connection &c, const std::string &thread_id) {
  Json messages = Json::array();
  Query q = c.query(
      "SELECT id, sender, sender_label, body_md, created_at FROM support_messages "
      "WHERE thread_id = ? ORDER BY seq",
      thread_id);
  while (q.next())
    messages.push_back(message_json({q.text(0), q.text(1), q.text(2), q.text(3), q.text(4)}));
  return messages;
}

}  // namespace

void add_support_schema(Database &db) {
  // `AUTOINCREMENT` keeps `seq` from reusing the number of a deleted row, so a higher `seq` means
  // a later message. The cascades tie messages to their thread and threads to their account.
  // Hiding is a flag on the thread, so it deletes nothing.
  db.add_schema(R"sql(
CREATE TABLE IF NOT EXISTS support_threads (
  id TEXT PRIMARY KEY,
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  user_envelope TEXT NOT NULL,
  admin_envelope TEXT NOT NULL,
  subject TEXT NOT NULL,
  topic TEXT NOT NULL,
  kind TEXT NOT NULL DEFAULT 'conversation',
  status TEXT NOT NULL DEFAULT 'open',
  created_at TEXT NOT NULL,
  last_message_at TEXT NOT NULL,
  hidden_from_user INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS support_threads_by_account ON support_threads(account_id, last_message_at);
CREATE TABLE IF NOT EXISTS support_messages (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  id TEXT NOT NULL UNIQUE,
  thread_id TEXT NOT NULL REFERENCES support_threads(id) ON DELETE CASCADE,
  sender TEXT NOT NULL,
  sender_label TEXT NOT NULL,
  body_md TEXT NOT NULL,
  created_at TEXT NOT NULL,
  read_by_user INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS support_messages_by_thread ON support_messages(thread_id, seq);
)sql");
}

void insert_support_thread(Transaction &tx, const std::string &account_id, const NewSupportThread &thread,
                           const std::string &now) {
  // `kind`, `status` and `hidden_from_user` are left to the column defaults: a new thread is an
  // open, visible conversation. The envelopes are saved as JSON text, which `parse_stored` turns
  // back into objects.
  tx.run(
      "INSERT INTO support_threads (id, account_id, user_envelope, admin_envelope, subject, topic, "
      "created_at, last_message_at) VALUES (?,?,?,?,?,?,?,?)",
      thread.id, account_id, thread.user_envelope.dump(), thread.admin_envelope.dump(), thread.subject,
      thread.topic, now, now);
}

Json list_support_threads(Connection &c, const std::string &account_id, bool unread_only, int64_t limit) {
  std::string sql = std::string("SELECT ") + kThreadColumns +
                    " FROM support_threads t WHERE t.account_id = ? AND t.hidden_from_user = 0";
  // This clause adds no placeholder, so the same two bindings, account then limit, fit both forms
  // of the query.
  if (unread_only)
    sql += " AND EXISTS (SELECT 1 FROM support_messages m WHERE m.thread_id = t.id AND m.sender = 'admin' "
           "AND m.read_by_user = 0)";
  // The row id settles ties between equal times, putting the later created thread first.
  sql += " ORDER BY t.last_message_at DESC, t.rowid DESC LIMIT ?";
  Json list = Json::array();
  Query q = c.query(sql, account_id, limit);
  while (q.next()) list.push_back(thread_json(q));
  return list;
}

std::optional<Json> read_support_thread(Transaction &tx, const std::string &account_id, const std::string &id) {
  Json detail;
  {
    // The account is part of the condition, so another account's thread looks the same as a
    // missing one. The inner scope ends this query before the statements that follow.
    Query q = tx.query(std::string("SELECT ") + kThreadColumns +
                           " FROM support_threads t WHERE t.account_id = ? AND t.id = ? AND t.hidden_from_user = 0",
                       account_id, id);
    if (!q.next()) return std::nullopt;
    detail = thread_json(q);
  }
  detail["messages"] = messages_of(tx.connection, id);
  detail["can_reply"] = thread_accepts_replies(tx.connection, id);
  // The count was taken before the update below. It is set to 0 so the answer shows the state the
  // update leaves behind.
  detail["unread"] = 0;
  // Needs no test on the sender, since messages from the user are already stored as read.
  tx.run("UPDATE support_messages SET read_by_user = 1 WHERE thread_id = ? AND read_by_user = 0", id);
  return detail;
}

// A thread the user has hidden counts as missing, so it can't be answered from the user's side.
bool user_thread_exists(Connection &c, const std::string &account_id, const std::string &id) {
  return c.scalar("SELECT 1 FROM support_threads WHERE account_id = ? AND id = ? AND hidden_from_user = 0",
                  account_id, id)
      .has_value();
}

// Checks neither the account nor the hidden flag, so a caller acting for a user must settle
// ownership first, as the reply route and `read_support_thread` do. An unknown id gives false.
bool thread_accepts_replies(Connection &c, const std::string &thread_id) {
  return c.scalar("SELECT 1 FROM support_threads WHERE id = ? AND kind = 'conversation' AND status <> 'closed'",
                  thread_id)
      .has_value();
}

void insert_support_message(Transaction &tx, const std::string &thread_id, const NewSupportMessage &message) {
  // The writer's own messages count as read by the user.
  tx.run(
      "INSERT INTO support_messages (id, thread_id, sender, sender_label, body_md, created_at, read_by_user) "
      "VALUES (?,?,?,?,?,?,?)",
      message.id, thread_id, message.sender, message.sender_label, message.body_md, message.created_at,
      message.sender == "admin" ? 0 : 1);
  // Keeps the list order in step with the newest message, within the caller's transaction. The
  // hidden flag isn't touched, so a reply doesn't bring a hidden thread back.
  tx.run("UPDATE support_threads SET last_message_at = ? WHERE id = ?", message.created_at, thread_id);
}

bool hide_support_thread(Transaction &tx, const std::string &account_id, const std::string &id) {
  // The test for `hidden_from_user = 0` makes a repeated call change no row, so the function
  // returns true just for the call that hides the thread.
  tx.run("UPDATE support_threads SET hidden_from_user = 1 WHERE account_id = ? AND id = ? AND hidden_from_user = 0",
         account_id, id);
  return tx.changes() > 0;
}

// Uses the same conditions as the unread column in `kThreadColumns`, summed over the account's
// visible threads. Keep the two alike, or the total will differ from the counts in the list.
int64_t unread_support_messages(Connection &c, const std::string &account_id) {
  return c.scalar(
              "SELECT COUNT(*) FROM support_messages m JOIN support_threads t ON t.id = m.thread_id "
              "WHERE t.account_id = ? AND t.hidden_from_user = 0 AND m.sender = 'admin' AND m.read_by_user = 0",
              account_id)
      .value_or(0);
}

// Returns the support envelope where the user's view returns the user envelope. It also finds
// hidden threads and leaves the read flags alone, so a support-side read doesn't clear the user's
// unread count.
std::optional<Json> support_side_thread(Connection &c, const std::string &id) {
  Json thread;
  {
    Query q = c.query("SELECT id, admin_envelope, subject, topic, status FROM support_threads WHERE id = ?", id);
    if (!q.next()) return std::nullopt;
    thread = {{"id", q.text(0)},
              {"envelope", parse_stored(q.text(1))},
              {"subject", q.text(2)},
              {"topic", q.text(3)},
              {"status", q.text(4)}};
  }
  thread["messages"] = messages_of(c, id);
  return thread;
}

// Shapes both stored rows and messages just inserted, so a reply's answer has the same form as its
// entry in the thread detail.
Json message_json(const NewSupportMessage &message) {
  return {{"id", message.id},
          {"sender", message.sender},
          {"sender_label", message.sender_label},
          {"body_md", message.body_md},
          {"created_at", message.created_at}};
}
