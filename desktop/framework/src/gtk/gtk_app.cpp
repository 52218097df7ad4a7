/*
 * Builds the GTK application and runs it until its last window closes.
 * `build_platform_application` checks the display and the configuration, then constructs GtkApp,
 * which prepares the router, the app handle and the web context. `run` creates the windows, loads
 * their start pages and enters the main loop, which `window_closed` ends. The window lookups skip
 * windows that are no longer open.
 */
#include "gtk_app.hpp"

#include <sys/random.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "uri_schemes.hpp"
#include "web_window.hpp"

#ifdef QLS_TEST_HOOKS
#include "test_driver.hpp"
#endif

namespace qls::fw::gtk {
namespace {

// Turns 32 random bytes into 64 hex digits, high half first: the byte 0xa7 gives `a`, then `7`.
std::string random_token() {
  unsigned char bytes[32];
  std::size_t filled = 0;
  while (filled < sizeof bytes) {
    // getrandom may deliver fewer bytes than asked for, or -1 when a signal interrupts it;
    // `filled` moves on only by what arrived.
    const auto got = getrandom(bytes + filled, sizeof bytes - filled, 0);
    if (got > 0) filled += static_cast<std::size_t>(got);
  }
  static constexpr char hex[] = "0123456789abcdef";
  std::string token;
  for (unsigned char byte : bytes) {
    token.push_back(hex[byte >> 4]);
    token.push_back(hex[byte & 15]);
  }
  return token;
}

// Holds references into GtkApp, so a copy of the handle must not be used once the application is
// gone.
class GtkAppHandle final : public AppHandle {
 public:
  GtkAppHandle(const std::string& identifier, const AppPaths& paths, Dialogs& dialogs)
      : identifier_(identifier), paths_(paths), dialogs_(dialogs) {}
  const std::string& identifier() const override { return identifier_; }
  const AppPaths& paths() const override { return paths_; }
  Dialogs& dialogs() override { return dialogs_; }

 private:
  const std::string& identifier_;
  const AppPaths& paths_;
  Dialogs& dialogs_;
};

}  // namespace

GtkApp::GtkApp(ApplicationContext context, std::vector<std::unique_ptr<Plugin>> plugins, CommandHandler handler)
    : context_(std::move(context)),
      paths_(resolve_app_paths(context_.identifier)),
      bridge_token_(random_token()),
      platform_(*this) {
  // Made in the body, when the context, paths and platform it is given are all constructed.
  router_ = std::make_unique<CommandRouter>(context_, paths_, platform_, std::move(plugins), std::move(handler));
  app_handle_ = std::make_shared<GtkAppHandle>(context_.identifier, paths_, platform_.dialogs());
  // Comes last because registering the schemes passes on `*this`, which by then has its router and
  // handle.
  set_up_web_context();
}

GtkApp::~GtkApp() {
  // Cleared by hand so that the windows go while the web context still exists; as members they
  // would be destroyed only after this body had released it.
  windows_.clear();
  if (web_context_) g_object_unref(web_context_);
}

void GtkApp::set_up_web_context() {
  // Key derivation runs its lanes in workers over shared memory. Browsers offer SharedArrayBuffer
  // only to cross-origin isolated pages, which WebKitGTK does not grant a custom scheme; the window
  // shows nothing but the application's own pages, so the web processes get it without isolation.
  g_setenv("JSC_useSharedArrayBuffer", "1", TRUE);
  // Web storage lives apart from the application's own files.
  const auto data_dir = (paths_.data_dir / "webview").string();
  const auto cache_dir = (paths_.cache_dir / "webview").string();
  auto* data_manager = webkit_website_data_manager_new("base-data-directory", data_dir.c_str(),
                                                       "base-cache-directory", cache_dir.c_str(), nullptr);
  web_context_ = webkit_web_context_new_with_website_data_manager(data_manager);
  // The web context keeps its own reference to the manager.
  g_object_unref(data_manager);

  register_uri_schemes(*this);
}

bool GtkApp::is_app_uri(std::string_view uri) const {
  const auto on = [&](const std::string& origin) {
    return uri.size() > origin.size() && uri.starts_with(origin) && uri[origin.size()] == '/';
  };
  if (on(asset_origin_)) return true;
#ifdef QLS_DEV_SERVER
  if (context_.dev_url && on(context_.dev_url->origin())) return true;
#endif
  return false;
}

WebWindow* GtkApp::window_of(WebKitWebView* view) {
  for (auto& window : windows_) {
    if (window->is_open() && window->web_view() == view) return window.get();
  }
  return nullptr;
}

WebWindow* GtkApp::window_labelled(std::string_view label) {
  for (auto& window : windows_) {
    if (window->is_open() && window->label() == label) return window.get();
  }
  return nullptr;
}

// The empty owner makes a shared_ptr that points at the window but counts and deletes nothing.
std::shared_ptr<WindowRef> GtkApp::window_ref(WebWindow* window) {
  // Windows live as long as the event loop; requests only borrow them.
  return std::shared_ptr<WindowRef>(std::shared_ptr<void>(), window);
}

void GtkApp::window_closed(WebWindow*) {
  // The closing window must already report itself as not open here, or the main loop would go on
  // without a window.
  const bool any_open = std::any_of(windows_.begin(), windows_.end(), [](const auto& window) { return window->is_open(); });
  if (!any_open) {
    if (on_event_) on_event_(RunEvent::exit_requested);
    gtk_main_quit();
  }
}

int GtkApp::run(std::function<void(RunEvent)> on_event) {
  on_event_ = std::move(on_event);
  for (const auto& config : context_.windows) {
    if (!config.create) continue;
    std::string error;
    auto window = WebWindow::create(*this, config, error);
    if (!window) {
      std::fprintf(stderr, "failed to set up the application: the window \"%s\" could not be created: %s\n",
                   config.label.c_str(), error.c_str());
      // Flushed by hand because _Exit neither runs destructors nor is bound to flush streams.
      std::fflush(stderr);
      std::_Exit(101);
    }
    windows_.push_back(std::move(window));
  }
#ifdef QLS_TEST_HOOKS
  // Started once the windows exist, since the driver finds them by label.
  start_test_driver(*this);
#endif
  // A second pass, so that all windows are in the list before the first page starts to load.
  for (auto& window : windows_) window->load_start_page();
  if (on_event_) on_event_(RunEvent::ready);
  gtk_main();
  if (on_event_) on_event_(RunEvent::exit);
  return 0;
}

}  // namespace qls::fw::gtk

namespace qls::fw {

BuildResult build_platform_application(ApplicationContext context, std::vector<std::unique_ptr<Plugin>> plugins,
                                       CommandHandler handler) {
  // Has to succeed before GtkApp is built, whose constructor already uses WebKitGTK.
  if (!gtk_init_check(nullptr, nullptr)) return BuildError{"the display could not be opened (is DISPLAY set?)"};
  // With no window, nothing would call `window_closed` and end the main loop.
  if (context.windows.empty()) return BuildError{"the configuration has no window"};
  try {
    return std::unique_ptr<Application>(
        std::make_unique<gtk::GtkApp>(std::move(context), std::move(plugins), std::move(handler)));
  } catch (const std::exception& error) {
    return BuildError{error.what()};
  }
}

}  // namespace qls::fw
