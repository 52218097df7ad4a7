#pragma once
// Storage of support threads: sealed subjects and bodies, the two thread-key envelopes and the
// plain fields (topic, kind, status, times, unread counts). Every user-side lookup is keyed by
// (account, thread id).
#include <optional>
#include <string>

#include "database.h"
#include <nlohmann/json.hpp>

using Json = nlohmann::json;

struct NewSupportThread {
  std::string id, subject, body_md, topic;
  Json user_envelope, admin_envelope;
};

struct NewSupportMessage {
  std::string id, sender, sender_label, body_md, created_at;
};

void add_support_schema(Database &db);

void insert_support_thread(Transaction &tx, const std::string &account_id, const NewSupportThread &thread,
                           const std::string &now);
// The user's side of the list, newest first.
Json list_support_threads(Connection &c, const std::string &account_id, bool unread_only, int64_t limit);
// The detail with every message; marks the support side's messages read. Absent: not the
// account's thread, or the user deleted it.
std::optional<Json> read_support_thread(Transaction &tx, const std::string &account_id, const std::string &id);
// False when the thread is not the account's (or was deleted by the user).
bool user_thread_exists(Connection &c, const std::string &account_id, const std::string &id);
// Open conversations only; answers false for a closed thread or an announcement.
bool thread_accepts_replies(Connection &c, const std::string &thread_id);
void insert_support_message(Transaction &tx, const std::string &thread_id, const NewSupportMessage &message);
// Hides the thread from the user's mailbox; the support side keeps its copy.
bool hide_support_thread(Transaction &tx, const std::string &account_id, const std::string &id);
// Unread support-side messages in the user's visible threads.
int64_t unread_support_messages(Connection &c, const std::string &account_id);

// The support side's view of one thread (test mode): its envelope, subject and messages.
std::optional<Json> support_side_thread(Connection &c, const std::string &id);
Json message_json(const NewSupportMessage &message);
