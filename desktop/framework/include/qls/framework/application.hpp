#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "qls/framework/application_context.hpp"
#include "qls/framework/command.hpp"
#include "qls/framework/plugin.hpp"

namespace qls::fw {

enum class RunEvent { ready, exit_requested, exit };

// A built application, ready to take over the main thread.
class Application {
 public:
  virtual ~Application() = default;
  // Creates the configured windows and runs the event loop until the last
  // window closes; `on_event` sees the loop's events. Returns the exit code.
  virtual int run(std::function<void(RunEvent)> on_event) = 0;
};

struct BuildError {
  std::string message;
};

using BuildResult = std::variant<std::unique_ptr<Application>, BuildError>;

// Collects what an application is made of, then builds it on this system's back end.
class Builder {
 public:
  Builder& plugin(std::unique_ptr<Plugin> plugin);
  Builder& invoke_handler(CommandHandler handler);
  BuildResult build(ApplicationContext context);

 private:
  std::vector<std::unique_ptr<Plugin>> plugins_;
  CommandHandler handler_;
};

// Implemented by the platform back end.
BuildResult build_platform_application(ApplicationContext context, std::vector<std::unique_ptr<Plugin>> plugins,
                                       CommandHandler handler);

}  // namespace qls::fw
