/*
 * Declares the object that holds the web context, router, platform and windows together. Other
 * code in this namespace takes a GtkApp reference and reaches the shared parts through it; after
 * construction, `run` drives the application and blocks until it ends.
 */
#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "qls/framework/application.hpp"
#include "qls/framework/command_router.hpp"
#include "gtk_platform.hpp"

namespace qls::fw::gtk {

class WebWindow;

// The GTK + WebKitGTK application: one web context with the asset and command
// schemes, and the configured windows.
class GtkApp final : public Application {
 public:
  GtkApp(ApplicationContext context, std::vector<std::unique_ptr<Plugin>> plugins, CommandHandler handler);
  // Defined in the source file, where WebWindow is complete, as the unique_ptrs in `windows_`
  // need.
  ~GtkApp() override;

  int run(std::function<void(RunEvent)> on_event) override;

  const ApplicationContext& context() const { return context_; }
  const std::string& asset_origin() const { return asset_origin_; }
  const std::string& bridge_token() const { return bridge_token_; }
  WebKitWebContext* web_context() const { return web_context_; }
  CommandRouter& router() { return *router_; }
  GtkPlatform& platform() { return platform_; }

  // The origins whose pages are the application's own.
  bool is_app_uri(std::string_view uri) const;
  WebWindow* window_of(WebKitWebView* view);
  WebWindow* window_labelled(std::string_view label);
  std::shared_ptr<WindowRef> window_ref(WebWindow* window);
  const std::shared_ptr<AppHandle>& app_handle() const { return app_handle_; }
  void window_closed(WebWindow* window);

 private:
  void set_up_web_context();

  // Members are initialised in this order: `paths_` reads the identifier from `context_`, so it
  // has to stay below it.
  ApplicationContext context_;
  AppPaths paths_;
  // Has no trailing slash; its users add their own.
  std::string asset_origin_ = "quorrelstead://localhost";
  std::string bridge_token_;
  GtkPlatform platform_;
  std::unique_ptr<CommandRouter> router_;
  std::shared_ptr<AppHandle> app_handle_;
  WebKitWebContext* web_context_ = nullptr;
  // Closed windows stay in the list until the destructor clears it.
  std::vector<std::unique_ptr<WebWindow>> windows_;
  // Empty until `run` stores it, hence the test before each call.
  std::function<void(RunEvent)> on_event_;
};

}  // namespace qls::fw::gtk
