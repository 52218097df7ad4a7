#include <cstdlib>

#include "qls/framework/app_handle.hpp"

namespace qls::fw {
namespace {

std::filesystem::path home_folder() {
  const char* home = std::getenv("HOME");
  return home && *home ? std::filesystem::path(home) : std::filesystem::temp_directory_path();
}

// An XDG base folder: the variable when it holds an absolute path, else the default below home.
std::filesystem::path xdg_folder(const char* variable, const char* below_home) {
  const char* value = std::getenv(variable);
  if (value && *value == '/') return value;
  return home_folder() / below_home;
}

}  // namespace

AppPaths resolve_app_paths(const std::string& identifier) {
  AppPaths paths;
  paths.data_dir = xdg_folder("XDG_DATA_HOME", ".local/share") / identifier;
  paths.local_data_dir = paths.data_dir;
  paths.config_dir = xdg_folder("XDG_CONFIG_HOME", ".config") / identifier;
  paths.cache_dir = xdg_folder("XDG_CACHE_HOME", ".cache") / identifier;
  paths.log_dir = paths.data_dir / "logs";
  return paths;
}

}  // namespace qls::fw
