#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "local_store/file_ops.hpp"
#include "local_store/store_paths.hpp"
#include "qls/framework/app_handle.hpp"
#include "qls/framework/command.hpp"

namespace qls::local_store::testing {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Dialogs that answer what the test set up and remember how they were shown.
class ScriptedDialogs final : public fw::Dialogs {
 public:
  std::optional<fs::path> save_file(const fw::WindowRef* parent, const std::string& suggested_name,
                                    const std::optional<fw::FileFilter>& filter) override;
  std::optional<fs::path> pick_folder(const fw::WindowRef* parent) override;

  std::optional<fs::path> save_answer;
  std::optional<fs::path> folder_answer;
  int shown = 0;
  const fw::WindowRef* last_parent = nullptr;
  std::string last_suggested_name;
  std::optional<fw::FileFilter> last_filter;
};

class TestWindow final : public fw::WindowRef {
 public:
  const std::string& label() const override { return label_; }

 private:
  std::string label_ = "main";
};

// An application whose configuration and data folders lie in a fresh temporary folder.
class TemporaryStoreApp final : public fw::AppHandle {
 public:
  TemporaryStoreApp();
  ~TemporaryStoreApp() override;
  const std::string& identifier() const override { return identifier_; }
  const fw::AppPaths& paths() const override { return paths_; }
  fw::Dialogs& dialogs() override { return dialogs_; }

  const fs::path& root() const { return root_; }
  ScriptedDialogs& scripted_dialogs() { return dialogs_; }

 private:
  std::string identifier_ = "com.quorrelstead.desktop";
  fs::path root_;
  fw::AppPaths paths_;
  ScriptedDialogs dialogs_;
};

// A command's answer: the parsed success value, or the failure text.
struct CommandAnswer {
  bool ok = false;
  json value;

  std::string error() const { return ok ? std::string() : value.get<std::string>(); }
};

std::ostream& operator<<(std::ostream& out, const CommandAnswer& answer);

// Installs a fault seam for the scope of a test and removes it after.
class ScopedFaultSeam {
 public:
  explicit ScopedFaultSeam(FaultSeam seam) { set_fault_seam(std::move(seam)); }
  ScopedFaultSeam(const ScopedFaultSeam&) = delete;
  ScopedFaultSeam& operator=(const ScopedFaultSeam&) = delete;
  ~ScopedFaultSeam() { set_fault_seam(nullptr); }
};

// A store in a temporary folder, driven through the shell's command dispatcher.
class StoreTest : public ::testing::Test {
 protected:
  CommandAnswer call(const std::string& command, json arguments = json::object());
  CommandAnswer call_raw(const std::string& command, fw::Bytes body, fw::Headers headers = {});

  StoreFolders folders() const { return {config_dir(), data_dir()}; }
  fs::path config_dir() const { return app_->paths().config_dir; }
  fs::path data_dir() const { return app_->paths().data_dir; }
  fs::path scratch_dir() const { return app_->root() / "scratch"; }
  // R/(name) under the default storage root.
  fs::path user_dir(const std::string& name = "default") const { return data_dir() / "local" / name; }
  ScriptedDialogs& dialogs() { return app_->scripted_dialogs(); }

  // Makes a vault through the commands and answers its id.
  std::string create_vault(const std::string& title, const std::string& wrapped_dek = "ZGVr");

  std::shared_ptr<TemporaryStoreApp> app_ = std::make_shared<TemporaryStoreApp>();
  std::shared_ptr<TestWindow> window_ = std::make_shared<TestWindow>();
};

std::string read_text(const fs::path& path);
void write_text(const fs::path& path, const std::string& text);
// The permission bits of a path (without following a final link).
unsigned mode_of(const fs::path& path);
// The names in a folder, sorted.
std::vector<std::string> folder_names(const fs::path& folder);

// A profile record as the page sends it.
json profile_json(const std::string& username, const std::string& salt = "c2FsdA==");

}  // namespace qls::local_store::testing
