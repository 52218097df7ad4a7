#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "qls/framework/capability.hpp"
#include "qls/framework/command.hpp"
#include "qls/framework/platform.hpp"

namespace qls::fw {

struct ApplicationContext;

// One plugin command call that has passed the capability check.
struct PluginCall {
  std::string_view command;  // the part after "|"
  InvokeRequest& request;
  const Caller& caller;
  Platform& platform;
  ImageResources& images;
  const ApplicationContext& context;
  const AppPaths& paths;
};

// A plugin reachable from the page as "plugin:<name>|<command>".
class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual std::string_view name() const = 0;
  // Answers the call and returns true, or returns false for a command it does
  // not support (the framework then answers that).
  virtual bool handle(PluginCall& call) = 0;
  // A script injected into the application's pages before their own scripts.
  virtual std::string page_script() const { return {}; }
};

// The four plugins an application adds, with their default settings.
std::unique_ptr<Plugin> file_access_plugin();
std::unique_ptr<Plugin> dialog_plugin();
std::unique_ptr<Plugin> default_handler_plugin();
std::unique_ptr<Plugin> clipboard_plugin();

// The framework's own plugins with behaviour: web views, images and resources.
std::unique_ptr<Plugin> webview_plugin();
std::unique_ptr<Plugin> image_plugin();
std::unique_ptr<Plugin> resources_plugin();

// Whether the default handler may be given `address`: an absolute http, https,
// mailto or tel address without blanks or control characters.
bool is_openable_address(std::string_view address);

}  // namespace qls::fw
