#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "qls/framework/application_context.hpp"
#include "qls/framework/command.hpp"
#include "qls/framework/plugin.hpp"

namespace qls::fw {

// Routes each command from a page: "plugin:" names through the capability
// check to their plugin, every other name to the application's handler.
// Commands run one at a time; one that arrives while another runs (a modal
// dialog spins the event loop) waits until it ends.
class CommandRouter {
 public:
  CommandRouter(const ApplicationContext& context, const AppPaths& paths, Platform& platform,
                std::vector<std::unique_ptr<Plugin>> plugins, CommandHandler handler);

  void route(InvokeRequest request, Caller caller, ImageResources& images);

  const std::vector<std::unique_ptr<Plugin>>& plugins() const { return plugins_; }

 private:
  struct Queued {
    InvokeRequest request;
    Caller caller;
    ImageResources* images;
  };

  void run_one(Queued& call);
  void run_plugin_command(Queued& call);

  const ApplicationContext& context_;
  const AppPaths& paths_;
  Platform& platform_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  CommandHandler handler_;
  std::deque<Queued> waiting_;
  bool running_ = false;
};

// The refusal of a shell command from a page that is not the application's own.
std::string foreign_caller_message(std::string_view command);

// The failure of a granted plugin command that this framework does not carry out.
std::string not_supported_message(std::string_view key);

}  // namespace qls::fw
