/*
 * Holds the state behind test mode: a list of fault rules and a bounded journal of requests.
 * `take` hands out a copy of the first rule that fits a request and counts down its uses, while
 * `record` appends a redacted entry that `journal` later returns by sequence number. One mutex
 * guards both lists and their counters, so the methods can be called from several request threads.
 */
#include "test_hooks.h"


namespace {

constexpr size_t kJournalLimit = 5000;

bool is_secret_key(const std::string &key) {
  // The size test comes first because the subtraction below would wrap around for a key shorter
  // than the suffix.
  auto ends_with = [&](std::string_view suffix) {
    return key.size() >= suffix.size() &&
           key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
  // "token" is listed by itself because it lacks the underscore of the `_token` suffix, which
  // covers names such as "refresh_token".
  return key == "code" || key == "wrapped_master_key" || key == "signature" || key == "token" ||
         ends_with("_token") || key == "password";
}

}  // namespace

// Matches greedily and goes back only to the latest `*`: `star` is its place in the pattern and
// `mark` the end of the text it has taken so far. For "*b" on "abb", the star first takes "a" and
// `b` matches the middle letter. One letter is then left over, so the star takes "ab" and `b`
// matches the last.
bool glob_match(std::string_view pattern, std::string_view text) {
  size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
  while (t < text.size()) {
    // Tested before the literal comparison, so a `*` in the pattern stays a wildcard even where
    // the text holds a `*` too.
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Pattern left over after trailing stars means no match: "/a*b" on "/a" stops at the `b`.
  return p == pattern.size();
}

Json redact_secrets(const Json &value) {
  // A secret key's value is replaced whole, even when it is an object or array. Other values are
  // searched further down.
  if (value.is_object()) {
    Json out = Json::object();
    for (const auto &item : value.items())
      out[item.key()] = is_secret_key(item.key()) ? Json("[redacted]") : redact_secrets(item.value());
    return out;
  }
  if (value.is_array()) {
    Json out = Json::array();
    for (const auto &item : value) out.push_back(redact_secrets(item));
    return out;
  }
  return value;
}

int64_t TestHooks::add_rule(FaultRule rule) {
  std::lock_guard lock(mutex_);
  // Overwrites any id the caller set. Clearing the rules doesn't reset the counter, so ids aren't
  // reused.
  rule.id = next_rule_id_++;
  rules_.push_back(rule);
  return rule.id;
}

void TestHooks::clear_rules() {
  std::lock_guard lock(mutex_);
  rules_.clear();
}

Json TestHooks::rules() const {
  std::lock_guard lock(mutex_);
  Json out = Json::array();
  for (const auto &rule : rules_)
    out.push_back({{"id", rule.id},
                   {"method", rule.method},
                   {"path", rule.path},
                   {"status", rule.status},
                   {"error", rule.error},
                   {"phase", rule.after_handling ? "after" : "before"},
                   {"delay_ms", rule.delay_ms},
                   {"patch", rule.patch},
                   {"times", rule.times}});
  return out;
}

std::optional<FaultRule> TestHooks::take(const std::string &method, const std::string &raw_path) {
  std::lock_guard lock(mutex_);
  for (auto it = rules_.begin(); it != rules_.end(); ++it) {
    if ((it->method != "*" && it->method != method) || !glob_match(it->path, raw_path)) continue;
    // Copied before the erase, which destroys the stored rule. A rule with `times` 1 drops to 0
    // and is removed, while one with -1 is never counted down.
    FaultRule rule = *it;
    if (it->times > 0 && --it->times == 0) rules_.erase(it);
    return rule;
  }
  return std::nullopt;
}

void TestHooks::record(const std::string &method, const std::string &raw_path,
                       const std::string &raw_query, int status, const std::string &content_type,
                       const std::string &body, const std::string &time) {
  Json entry = {{"method", method}, {"path", raw_path}, {"status", status}, {"time", time}};
  Json query = Json::object();
  // A query string that can't be parsed must not stop the request from being journaled.
  try {
    for (auto &[key, value] : parse_query(raw_query)) query[key] = value;
  } catch (const ApiError &) {
  }
  entry["query"] = redact_secrets(query);
  // A prefix test, so "application/json; charset=utf-8" counts as JSON. Unparsable JSON is stored
  // as null and other bodies only by size, as their content can't be redacted by key.
  if (content_type.rfind("application/json", 0) == 0) {
    Json parsed = Json::parse(body, nullptr, false);
    entry["body"] = parsed.is_discarded() ? Json(nullptr) : redact_secrets(parsed);
  } else {
    entry["body_bytes"] = body.size();
  }
  // Locked only after the parsing is done. Number and append share the lock, so journal order
  // follows `seq`.
  std::lock_guard lock(mutex_);
  entry["seq"] = next_sequence_++;
  journal_.push_back(std::move(entry));
  if (journal_.size() > kJournalLimit) journal_.pop_front();
}

Json TestHooks::journal(int64_t after_sequence) const {
  std::lock_guard lock(mutex_);
  Json out = Json::array();
  // Strictly greater: 0 returns everything held, and passing the last `seq` seen returns just
  // newer entries.
  for (const auto &entry : journal_)
    if (entry["seq"].get<int64_t>() > after_sequence) out.push_back(entry);
  return out;
}

void TestHooks::clear_journal() {
  std::lock_guard lock(mutex_);
  // `next_sequence_` keeps counting, so a position a reader remembers stays valid after clearing.
  journal_.clear();
}
