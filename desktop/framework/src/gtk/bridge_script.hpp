#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qls/framework/plugin.hpp"

namespace qls::fw::gtk {

class GtkApp;

// The header that carries the bridge's per-launch token.
inline constexpr const char* bridge_token_header = "x-qls-bridge";
inline constexpr const char* command_scheme = "quorrelstead-ipc";
inline constexpr const char* asset_scheme = "quorrelstead";

// The script injected before the page's own: the frozen bridge object
// `window.__QUORRELSTEAD_IPC__` (with the build's page settings as its frozen `settings`) and the
// plugins' page scripts.
std::string bridge_script(const std::string& token, const std::map<std::string, std::string>& page_settings,
                          const std::vector<std::unique_ptr<Plugin>>& plugins);

// URL patterns of the application's own pages, for the script's allow-list.
std::vector<std::string> app_page_patterns(const GtkApp& app);

}  // namespace qls::fw::gtk
