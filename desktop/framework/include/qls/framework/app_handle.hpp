#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace qls::fw {

// The application's own folders, named after its identifier.
struct AppPaths {
  std::filesystem::path config_dir;
  std::filesystem::path data_dir;
  std::filesystem::path local_data_dir;
  std::filesystem::path cache_dir;
  std::filesystem::path log_dir;
};

// A window of the application, as a command sees its caller.
class WindowRef {
 public:
  virtual ~WindowRef() = default;
  virtual const std::string& label() const = 0;
};

struct FileFilter {
  std::string label;
  std::string pattern;  // an extension without the dot, e.g. "md"
};

// The system's file dialogs, shown modally to a window and blocking the caller
// until closed. Nothing is answered when the user cancels.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual std::optional<std::filesystem::path> save_file(const WindowRef* parent,
                                                         const std::string& suggested_name,
                                                         const std::optional<FileFilter>& filter) = 0;
  virtual std::optional<std::filesystem::path> pick_folder(const WindowRef* parent) = 0;
};

// What a command may use of the running application.
class AppHandle {
 public:
  virtual ~AppHandle() = default;
  virtual const std::string& identifier() const = 0;
  virtual const AppPaths& paths() const = 0;
  virtual Dialogs& dialogs() = 0;
};

// The folders of `identifier` under the user's XDG data, config and cache folders.
AppPaths resolve_app_paths(const std::string& identifier);

}  // namespace qls::fw
