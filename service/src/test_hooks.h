#pragma once
// Test mode only: rules that make the next matching request fail, wait or answer patched JSON,
// and a journal of requests with their secrets redacted.
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "api_request.h"

struct FaultRule {
  int64_t id = 0;
  std::string method = "*";  // "*" or an HTTP method
  std::string path;          // raw request path; "*" matches any run of characters
  int status = 0;            // 0: no failure, only delay and/or patch
  std::string error;
  std::string code;
  bool after_handling = false;  // handle the request, then answer the failure ("answer lost")
  int64_t delay_ms = 0;
  Json patch;      // merged (RFC 7396) into a JSON object answer
  int times = 1;   // uses left; -1 until cleared
};

class TestHooks {
 public:
  int64_t add_rule(FaultRule rule);
  void clear_rules();
  Json rules() const;
  // The first rule matching this request, with one use consumed.
  std::optional<FaultRule> take(const std::string &method, const std::string &raw_path);

  void record(const std::string &method, const std::string &raw_path, const std::string &raw_query,
              int status, const std::string &content_type, const std::string &body,
              const std::string &time);
  Json journal(int64_t after_sequence) const;
  void clear_journal();

 private:
  mutable std::mutex mutex_;
  std::deque<FaultRule> rules_;
  int64_t next_rule_id_ = 1;
  std::deque<Json> journal_;
  int64_t next_sequence_ = 1;
};

bool glob_match(std::string_view pattern, std::string_view text);
// Replaces the values of secret members (tokens, codes, wrapped keys) at any depth.
Json redact_secrets(const Json &value);
