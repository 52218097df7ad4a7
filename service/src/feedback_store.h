#pragma once
// Feedback messages kept on disk for the maker: one folder per message under
// <data dir>/feedback/<uuid>/, holding message.json and the attached files as file-1, file-2, ...
// (named by this service, never by the sender).
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct FeedbackFile {
  std::string name;
  std::string content_type;
  std::string content;
};

struct FeedbackMessage {
  std::string message;
  std::optional<std::string> subject, name, email, page_url;
  std::optional<std::string> account_id;  // absent for feedback sent before sign-in
  std::vector<FeedbackFile> files;
};

// Writes the message whole or not at all (a temporary folder renamed into place); answers its id.
std::string store_feedback(const std::string &data_dir, const FeedbackMessage &message,
                           const std::string &received_at);
