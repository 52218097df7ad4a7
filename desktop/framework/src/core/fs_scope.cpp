#include <array>
#include <string>
#include <system_error>
#include <vector>

#include "qls/framework/capability.hpp"

namespace qls::fw {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> components(const fs::path& path) {
  std::vector<std::string> parts;
  for (const auto& part : path) {
    if (part != "/" && !part.empty()) parts.push_back(part.string());
  }
  return parts;
}

// "**" matches any number of components; other parts are globs within one component.
bool components_match(const std::vector<std::string>& pattern, std::size_t p, const std::vector<std::string>& path,
                      std::size_t t) {
  if (p == pattern.size()) return t == path.size();
  if (pattern[p] == "**") {
    for (std::size_t skip = t; skip <= path.size(); ++skip) {
      if (components_match(pattern, p + 1, path, skip)) return true;
    }
    return false;
  }
  return t < path.size() && glob_matches(pattern[p], path[t]) && components_match(pattern, p + 1, path, t + 1);
}

// The pattern with its folder variable replaced by the folder's real location.
std::optional<std::vector<std::string>> expand(const std::string& pattern, const AppPaths& folders) {
  const std::array<std::pair<std::string_view, const fs::path*>, 5> variables = {{
      {"$APPCONFIG", &folders.config_dir},
      {"$APPDATA", &folders.data_dir},
      {"$APPLOCALDATA", &folders.local_data_dir},
      {"$APPCACHE", &folders.cache_dir},
      {"$APPLOG", &folders.log_dir},
  }};
  for (const auto& [name, folder] : variables) {
    if (pattern.compare(0, name.size(), name) != 0) continue;
    const auto rest = std::string_view(pattern).substr(name.size());
    if (!rest.empty() && rest.front() != '/') continue;  // $APPDATA is not $APPDATAX
    std::error_code error;
    const auto base = fs::weakly_canonical(*folder, error);
    if (error || folder->empty()) return std::nullopt;
    auto parts = components(base);
    for (const auto& part : components(fs::path(std::string(rest)))) parts.push_back(part);
    return parts;
  }
  return std::nullopt;
}

bool any_matches(const std::vector<std::string>& patterns, const AppPaths& folders,
                 const std::vector<std::string>& path) {
  for (const auto& pattern : patterns) {
    const auto expanded = expand(pattern, folders);
    if (expanded && components_match(*expanded, 0, path, 0)) return true;
  }
  return false;
}

}  // namespace

bool fs_scope_allows(const FsScope& scope, const AppPaths& folders, const fs::path& path) {
  if (path.empty()) return false;
  std::error_code error;
  const auto absolute = path.is_absolute() ? path : fs::current_path(error) / path;
  if (error) return false;
  const auto normal = absolute.lexically_normal();
  for (const auto& part : normal) {
    if (part == "..") return false;
  }
  const auto resolved = fs::weakly_canonical(normal, error);
  if (error) return false;
  const auto parts = components(resolved);
  return !any_matches(scope.denied, folders, parts) && any_matches(scope.allowed, folders, parts);
}

}  // namespace qls::fw
