#pragma once

#include "qls/framework/application_context.hpp"

namespace qls::shell {

// The exit code of every failed start.
inline constexpr int startup_failure_exit_code = 101;

// Starts the shell: plugins, the command dispatcher, the configuration built
// on its own thread, then the window's event loop, which it returns from only
// when the last window has closed. Every failure ends the process with 101.
void run();

// Body of the configuration thread: the application context for the bundle.
fw::ApplicationContext context_builder_thread(fw::AssetBundle bundle);

}  // namespace qls::shell
