/*
 * Declares the GTK versions of the platform and its dialogs. Both keep a reference to the GtkApp
 * and find windows through it on each call, so neither may be used after it is gone.
 */
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "qls/framework/platform.hpp"

namespace qls::fw::gtk {

class GtkApp;

class GtkDialogs final : public Dialogs {
 public:
  explicit GtkDialogs(GtkApp& app) : app_(app) {}
  std::optional<std::filesystem::path> save_file(const WindowRef* parent, const std::string& suggested_name,
                                                 const std::optional<FileFilter>& filter) override;
  std::optional<std::filesystem::path> pick_folder(const WindowRef* parent) override;

 private:
  GtkWindow* parent_window(const WindowRef* parent);
  GtkApp& app_;
};

class GtkPlatform final : public Platform {
 public:
  // Runs while GtkApp is itself still under construction, so the reference may only be stored
  // here, not used.
  explicit GtkPlatform(GtkApp& app) : app_(app), dialogs_(app) {}
  Dialogs& dialogs() override { return dialogs_; }
  bool open_with_default_handler(const std::string& address) override;
  void read_clipboard_image(std::function<void(std::optional<RgbaImage>)> done) override;
  bool set_webview_zoom(const std::string& window_label, double level) override;

 private:
  GtkApp& app_;
  // Lives inside the platform, so references from `dialogs()` last as long as it does.
  GtkDialogs dialogs_;
};

}  // namespace qls::fw::gtk
