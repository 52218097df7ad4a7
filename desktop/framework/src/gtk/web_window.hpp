#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "qls/framework/app_handle.hpp"
#include "qls/framework/application_context.hpp"
#include "qls/framework/close_guard.hpp"
#include "qls/framework/platform.hpp"

namespace qls::fw::gtk {

class GtkApp;

// One configured window with its web view.
class WebWindow final : public WindowRef {
 public:
  // Nothing, with `error` set, when the window or its web view cannot be made.
  static std::unique_ptr<WebWindow> create(GtkApp& app, const WindowConfig& config, std::string& error);
  ~WebWindow() override;

  const std::string& label() const override { return config_.label; }
  GtkWindow* gtk_window() const { return GTK_WINDOW(window_); }
  WebKitWebView* web_view() const { return view_; }
  ImageResources& images() { return images_; }
  bool is_open() const { return window_ != nullptr; }

  void load_start_page();

 private:
  WebWindow(GtkApp& app, WindowConfig config) : app_(app), config_(std::move(config)) {}
  void build_widgets();
  void apply_settings();

  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static void on_destroy(GtkWidget* widget, gpointer self);
  static gboolean on_delete(GtkWidget* widget, GdkEvent* event, gpointer self);
  static void on_page_released(WebKitWebView* view, gpointer self);
  static gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer self);

  // Closing asks the page first, as a browser does, so unsaved work is never lost silently.
  void start_grace();
  void stop_grace();
  void ask_before_leaving(WebKitScriptDialog* dialog);

  // Whether the web view may show the address; otherwise it may go to the default handler.
  bool decide_navigation(WebKitNavigationPolicyDecision* decision, bool new_window);
  bool decide_navigation(WebKitNavigationAction* action, bool new_window);

  GtkApp& app_;
  WindowConfig config_;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  ImageResources images_;
  CloseGuard close_guard_;
  guint grace_timer_ = 0;
};

}  // namespace qls::fw::gtk
