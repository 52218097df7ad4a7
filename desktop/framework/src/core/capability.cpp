#include "qls/framework/capability.hpp"

#include <algorithm>

namespace qls::fw {
namespace {

bool matches_any(const std::vector<std::string>& patterns, std::string_view text) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const std::string& pattern) { return glob_matches(pattern, text); });
}

bool grant_applies(const Grant& grant, const Caller& caller) {
  if (grant.origin == ContentOrigin::local && !caller.local_origin) return false;
  if (!glob_matches(grant.window_pattern, caller.window_label)) return false;
  return grant.webview_patterns.empty() || matches_any(grant.webview_patterns, caller.webview_label);
}

}  // namespace

bool glob_matches(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::optional<std::string> capability_refusal(const Capability& capability, std::string_view key,
                                              const Caller& caller) {
  const auto found = capability.commands.find(key);
  if (found == capability.commands.end()) {
    return std::string(key) + " not allowed: no permission grants it";
  }
  const bool granted = std::any_of(found->second.begin(), found->second.end(),
                                   [&](const Grant& grant) { return grant_applies(grant, caller); });
  if (granted) return std::nullopt;
  return std::string(key) + " not allowed for window \"" + caller.window_label + "\"" +
         (caller.local_origin ? "" : " from a page outside the application");
}

}  // namespace qls::fw
