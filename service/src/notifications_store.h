#pragma once
// The notification inbox and notification preferences of each account. Every lookup is keyed by
// (account, id): another account's notification is simply not found.
#include <optional>
#include <string>

#include "database.h"
#include "api_request.h"

struct NewNotification {
  std::string event_type;
  std::string category;
  std::string priority;
  std::string object_label_safe;
};

enum class NotificationFlag { unread, saved, done };

const char *notifications_schema();

// The whole preferences record: stored members over the defaults.
Json notification_preferences(Connection &c, const std::string &account_id);
void store_notification_preferences(Transaction &tx, const std::string &account_id, const Json &record);

// Records a notification unless the inbox, or the switch named after its event type, is off.
// Answers the new id, or nullopt when the preferences kept it out.
std::optional<std::string> record_notification(Transaction &tx, const std::string &account_id,
                                               const NewNotification &notification,
                                               const std::string &created_at);

// state: "all", "unread", "saved" or "done"; newest first.
Json list_notifications(Connection &c, const std::string &account_id, const std::string &state, int limit);
// False when the account has no notification with that id.
bool set_notification_flag(Transaction &tx, const std::string &account_id, const std::string &id,
                           NotificationFlag flag, bool value);
void mark_all_notifications_read(Transaction &tx, const std::string &account_id);
int64_t unread_notification_count(Connection &c, const std::string &account_id);
