#include "qls/framework/command_router.hpp"

#include <algorithm>

#include "qls/framework/json_args.hpp"

namespace qls::fw {
namespace {

constexpr std::string_view plugin_prefix = "plugin:";

}  // namespace

std::string foreign_caller_message(std::string_view command) {
  return "command " + std::string(command) + " refused: it did not come from the application's own page";
}

std::string not_supported_message(std::string_view key) {
  return std::string(key) + " is not supported by this application";
}

CommandRouter::CommandRouter(const ApplicationContext& context, const AppPaths& paths, Platform& platform,
                             std::vector<std::unique_ptr<Plugin>> plugins, CommandHandler handler)
    : context_(context), paths_(paths), platform_(platform), plugins_(std::move(plugins)),
      handler_(std::move(handler)) {}

void CommandRouter::route(InvokeRequest request, Caller caller, ImageResources& images) {
  waiting_.push_back({std::move(request), std::move(caller), &images});
  if (running_) return;  // the running command's caller drains the queue
  running_ = true;
  while (!waiting_.empty()) {
    auto call = std::move(waiting_.front());
    waiting_.pop_front();
    run_one(call);
  }
  running_ = false;
}

void CommandRouter::run_one(Queued& call) {
  auto& request = call.request;
  try {
    if (request.command.starts_with(plugin_prefix)) {
      run_plugin_command(call);
      return;
    }
    if (!call.caller.local_origin) {
      request.responder.reject(foreign_caller_message(request.command));
      return;
    }
    if (!handler_ || !handler_(request)) request.responder.reject(command_not_found_message(request.command));
  } catch (const ArgumentError& error) {
    request.responder.reject(error.what());
  } catch (const std::exception& error) {
    // Nothing a page sends may end the process.
    request.responder.reject(request.command + " failed: " + error.what());
  }
}

void CommandRouter::run_plugin_command(Queued& call) {
  auto& request = call.request;
  const std::string_view key = request.command;
  if (auto refusal = capability_refusal(context_.capability, key, call.caller)) {
    request.responder.reject(*refusal);
    return;
  }
  const auto bar = key.find('|');
  const auto plugin_name = key.substr(plugin_prefix.size(), bar - plugin_prefix.size());
  const auto command = bar == std::string_view::npos ? std::string_view{} : key.substr(bar + 1);
  const auto plugin = std::find_if(plugins_.begin(), plugins_.end(),
                                   [&](const auto& candidate) { return candidate->name() == plugin_name; });
  if (plugin != plugins_.end()) {
    PluginCall plugin_call{command, request, call.caller, platform_, *call.images, context_, paths_};
    if ((*plugin)->handle(plugin_call)) return;
  }
  request.responder.reject(not_supported_message(key));
}

}  // namespace qls::fw
