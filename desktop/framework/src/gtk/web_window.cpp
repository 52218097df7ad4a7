#include "web_window.hpp"

#include <cctype>
#include <cstdio>

#include "bridge_script.hpp"
#include "gtk_app.hpp"
#include "leave_question.hpp"
#include "qls/framework/plugin.hpp"

namespace qls::fw::gtk {
namespace {

// How long a page may take to let the window go before it closes anyway.
constexpr guint close_grace_ms = 3000;

std::string lower_scheme(std::string_view uri) {
  const auto colon = uri.find(':');
  std::string scheme(uri.substr(0, colon == std::string_view::npos ? 0 : colon));
  for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme;
}

// Frames may show these without leaving the application: blank documents,
// and data or blob documents the page made itself (never as the main frame).
bool is_inner_document(std::string_view uri) {
  const auto scheme = lower_scheme(uri);
  return scheme == "about" || scheme == "blob" || scheme == "data";
}

void set_icon(GtkWindow* window, const std::optional<EmbeddedImage>& icon) {
  if (!icon) return;
  GError* error = nullptr;
  auto* loader = gdk_pixbuf_loader_new();
  if (gdk_pixbuf_loader_write(loader, icon->bytes.data(), icon->bytes.size(), &error) &&
      gdk_pixbuf_loader_close(loader, &error)) {
    gtk_window_set_icon(window, gdk_pixbuf_loader_get_pixbuf(loader));
  } else {
    g_warning("the window icon could not be loaded: %s", error ? error->message : "unknown error");
    gdk_pixbuf_loader_close(loader, nullptr);
  }
  if (error) g_error_free(error);
  g_object_unref(loader);
}

// The window itself takes the configured background too: until the web view paints its first
// frame, GTK would otherwise show its theme's own colour around and behind it.
void set_window_background(GtkWidget* window, const Rgba& color) {
  // The alpha is written by hand: "%f" would follow the user's locale and may give "0,5".
  const unsigned thousandths = (color.alpha * 1000u + 127u) / 255u;
  char css[96];
  std::snprintf(css, sizeof css, "window { background-color: rgba(%u, %u, %u, %u.%03u); }", unsigned(color.red),
                unsigned(color.green), unsigned(color.blue), thousandths / 1000u, thousandths % 1000u);
  auto* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css, -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(provider),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
}

// Between mapping and GTK's first frame the X server fills the window with its own background,
// which is black unless the window has one; only an opaque colour can stand in for it there.
void fill_until_first_frame(GtkWidget* window, const Rgba& color) {
  if (color.alpha != 255) return;
  gtk_widget_realize(window);
  const GdkRGBA rgba{color.red / 255.0, color.green / 255.0, color.blue / 255.0, 1.0};
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gdk_window_set_background_rgba(gtk_widget_get_window(window), &rgba);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

}  // namespace

std::unique_ptr<WebWindow> WebWindow::create(GtkApp& app, const WindowConfig& config, std::string& error) {
  std::unique_ptr<WebWindow> window(new WebWindow(app, config));
  window->build_widgets();
  if (!window->view_) {
    error = "the system web view could not be created";
    return nullptr;
  }
  window->apply_settings();
  return window;
}

WebWindow::~WebWindow() {
  stop_grace();
  if (window_) gtk_widget_destroy(window_);
}

void WebWindow::build_widgets() {
  auto* content = webkit_user_content_manager_new();
  const auto script = bridge_script(app_.bridge_token(), app_.context().page_settings, app_.router().plugins());
  const auto patterns = app_page_patterns(app_);
  std::vector<const char*> allow_list;
  for (const auto& pattern : patterns) allow_list.push_back(pattern.c_str());
  allow_list.push_back(nullptr);
  // Only the application's own top frame gets the bridge.
  auto* user_script = webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list.data(), nullptr);
  webkit_user_content_manager_add_script(content, user_script);
  webkit_user_script_unref(user_script);

  auto* view = g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", app_.web_context(), "user-content-manager", content,
                            nullptr);
  g_object_unref(content);
  if (!view || !WEBKIT_IS_WEB_VIEW(view)) return;
  view_ = WEBKIT_WEB_VIEW(view);

  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view_, "create", G_CALLBACK(on_create), this);
  g_signal_connect(view_, "close", G_CALLBACK(on_page_released), this);
  g_signal_connect(view_, "script-dialog", G_CALLBACK(on_script_dialog), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
}

void WebWindow::apply_settings() {
  auto* window = GTK_WINDOW(window_);
  gtk_window_set_title(window, config_.title.c_str());
  gtk_window_set_default_size(window, static_cast<int>(config_.width), static_cast<int>(config_.height));
  if (config_.center) {
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  } else if (config_.x && config_.y) {
    gtk_window_move(window, static_cast<int>(*config_.x), static_cast<int>(*config_.y));
  }
  if (config_.theme) {
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
                 *config_.theme == Theme::dark ? TRUE : FALSE, nullptr);
  }
  if (config_.background_color) {
    const auto& color = *config_.background_color;
    const GdkRGBA rgba{color.red / 255.0, color.green / 255.0, color.blue / 255.0, color.alpha / 255.0};
    webkit_web_view_set_background_color(view_, &rgba);
    set_window_background(window_, color);
  }
  gtk_window_set_resizable(window, config_.resizable);
  gtk_window_set_decorated(window, config_.decorations);
  gtk_window_set_deletable(window, config_.closable);
  gtk_window_set_accept_focus(window, config_.focusable);
  gtk_window_set_focus_on_map(window, config_.focus);
  gtk_window_set_keep_above(window, config_.always_on_top);
  gtk_window_set_keep_below(window, config_.always_on_bottom);
  gtk_window_set_skip_taskbar_hint(window, config_.skip_taskbar);
  if (config_.visible_on_all_workspaces) gtk_window_stick(window);
  if (config_.maximized) gtk_window_maximize(window);
  if (config_.fullscreen) gtk_window_fullscreen(window);
  set_icon(window, app_.context().window_icon);

  auto* settings = webkit_web_view_get_settings(view_);
#ifndef NDEBUG
  webkit_settings_set_enable_developer_extras(settings, TRUE);
#endif
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  if (config_.background_color) fill_until_first_frame(window_, *config_.background_color);
  if (config_.visible) gtk_widget_show_all(window_);
}

void WebWindow::load_start_page() {
#ifdef QLS_DEV_SERVER
  if (app_.context().dev_url) {
    webkit_web_view_load_uri(view_, app_.context().dev_url->text().c_str());
    return;
  }
#endif
  const auto uri = app_.asset_origin() + "/" + config_.url;
  webkit_web_view_load_uri(view_, uri.c_str());
}

bool WebWindow::decide_navigation(WebKitNavigationPolicyDecision* decision, bool new_window) {
  return decide_navigation(webkit_navigation_policy_decision_get_navigation_action(decision), new_window);
}

bool WebWindow::decide_navigation(WebKitNavigationAction* action, bool new_window) {
  const char* raw_uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string uri = raw_uri ? raw_uri : "";
  if (!new_window && app_.is_app_uri(uri)) return true;
  // A link the user follows never shows a made-up document in place of the app;
  // frames the page fills itself may.
  const auto type = webkit_navigation_action_get_navigation_type(action);
  const bool followed = type == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED || type == WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED;
  if (!new_window && !followed && is_inner_document(uri)) return true;
  // Addresses outside the application go to the system's programs, and only when the user asked.
  if (webkit_navigation_action_is_user_gesture(action) && is_openable_address(uri)) {
    app_.platform().open_with_default_handler(uri);
  }
  return false;
}

gboolean WebWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                     gpointer self) {
  auto* window = static_cast<WebWindow*>(self);
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
      const bool allowed = window->decide_navigation(WEBKIT_NAVIGATION_POLICY_DECISION(decision),
                                                     type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION);
      if (allowed) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      // The main frame never shows anything but the application's own pages.
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return FALSE;
      const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
      if (uri && window->app_.is_app_uri(uri)) return FALSE;
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
  }
  return FALSE;
}

GtkWidget* WebWindow::on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
  // The application has one window; what a page opens goes to the system's programs.
  static_cast<WebWindow*>(self)->decide_navigation(action, true);
  return nullptr;
}

void WebWindow::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  // Image resources belong to the page that asked for them.
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<WebWindow*>(self)->images_.clear();
}

gboolean WebWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* window = static_cast<WebWindow*>(self);
  switch (window->close_guard_.close_requested()) {
    case CloseGuard::Step::ask_page:
      // The page runs its beforeunload; the web view says "close" once it lets go.
      window->start_grace();
      webkit_web_view_try_close(window->view_);
      return TRUE;
    case CloseGuard::Step::wait:
      return TRUE;
    case CloseGuard::Step::close_now:
      return FALSE;
  }
  return TRUE;
}

void WebWindow::on_page_released(WebKitWebView*, gpointer self) {
  auto* window = static_cast<WebWindow*>(self);
  // Only a close the user asked for ends the window, not a script of the page.
  if (!window->close_guard_.closing() || !window->window_) return;
  window->stop_grace();
  gtk_widget_destroy(window->window_);
}

gboolean WebWindow::on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self) {
  if (webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) return FALSE;
  static_cast<WebWindow*>(self)->ask_before_leaving(dialog);
  return TRUE;
}

void WebWindow::ask_before_leaving(WebKitScriptDialog* dialog) {
  // The page answered; the user decides now, however long that takes.
  stop_grace();
  close_guard_.user_asked();
  webkit_script_dialog_ref(dialog);
  ask_whether_to_leave(GTK_WINDOW(window_), close_guard_.closing(), [this, dialog](bool leave) {
    const bool still_closing = close_guard_.user_answered(leave);
    webkit_script_dialog_confirm_set_confirmed(dialog, leave);
    webkit_script_dialog_close(dialog);
    webkit_script_dialog_unref(dialog);
    if (still_closing && window_) start_grace();
  });
}

void WebWindow::start_grace() {
  stop_grace();
  grace_timer_ = g_timeout_add(close_grace_ms, +[](gpointer self) -> gboolean {
    auto* window = static_cast<WebWindow*>(self);
    window->grace_timer_ = 0;
    if (window->close_guard_.grace_elapsed() && window->window_) gtk_widget_destroy(window->window_);
    return G_SOURCE_REMOVE;
  }, this);
}

void WebWindow::stop_grace() {
  if (grace_timer_) g_source_remove(grace_timer_);
  grace_timer_ = 0;
}

void WebWindow::on_destroy(GtkWidget*, gpointer self) {
  auto* window = static_cast<WebWindow*>(self);
  window->stop_grace();
  window->window_ = nullptr;
  window->app_.window_closed(window);
}

}  // namespace qls::fw::gtk
