#include "qls/framework/application.hpp"

namespace qls::fw {

Builder& Builder::plugin(std::unique_ptr<Plugin> plugin) {
  plugins_.push_back(std::move(plugin));
  return *this;
}

Builder& Builder::invoke_handler(CommandHandler handler) {
  handler_ = std::move(handler);
  return *this;
}

BuildResult Builder::build(ApplicationContext context) {
  // The framework's own plugins come after the application's.
  plugins_.push_back(webview_plugin());
  plugins_.push_back(resources_plugin());
  plugins_.push_back(image_plugin());
  return build_platform_application(std::move(context), std::move(plugins_), std::move(handler_));
}

}  // namespace qls::fw
