#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qls/framework/app_handle.hpp"

namespace qls::fw {

// Where the page that calls must come from for a grant to apply.
enum class ContentOrigin { local, remote };

// One permission's grant of a plugin command.
struct Grant {
  ContentOrigin origin = ContentOrigin::local;
  std::string window_pattern;               // a glob over window labels
  std::vector<std::string> webview_patterns;  // empty: any web view
};

// The resolved capability: command key "plugin:<plugin>|<command>" → grants.
struct Capability {
  std::map<std::string, std::vector<Grant>, std::less<>> commands;
};

// Who is calling a plugin command.
struct Caller {
  std::string window_label;
  std::string webview_label;
  bool local_origin = false;  // the page came from the app's own assets
};

// True when `text` matches the glob `pattern` ("*" any run, "?" one character).
bool glob_matches(std::string_view pattern, std::string_view text);

// Nothing when the capability grants `key` to `caller`; otherwise the refusal.
std::optional<std::string> capability_refusal(const Capability& capability, std::string_view key,
                                              const Caller& caller);

// Paths the file-access plugin may reach. Patterns start with one of the
// folder variables $APPCONFIG, $APPDATA, $APPLOCALDATA, $APPCACHE or $APPLOG
// and end in a folder, "/*" (its entries) or "/**" (everything below it).
struct FsScope {
  std::vector<std::string> allowed;
  std::vector<std::string> denied;
};

// Whether a file command may touch `path`. The path is made absolute and
// normalised, may keep no "..", and is matched after its links are resolved.
bool fs_scope_allows(const FsScope& scope, const AppPaths& folders, const std::filesystem::path& path);

}  // namespace qls::fw
