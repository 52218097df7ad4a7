#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "qls/framework/asset_table.hpp"
#include "qls/framework/capability.hpp"

namespace qls::fw {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;
  std::string build;

  // Nothing unless `text` is a full semantic version ("1.2.3", "1.2.3-rc.1+b5").
  static std::optional<SemVer> parse(std::string_view text);
};

struct Url {
  std::string scheme;
  std::string host;
  std::uint16_t port = 0;
  std::string path;

  // Nothing unless `text` is "<scheme>://<host>[:<port>]<path>"; http without a port means 80.
  static std::optional<Url> parse(std::string_view text);
  std::string origin() const;
  std::string text() const;
};

struct Rgba {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 255;
};

enum class Theme { light, dark };

// One window of the configuration. Flags not set here keep these defaults.
struct WindowConfig {
  std::string label;
  std::string url;  // an application path served from the asset table
  std::string title;
  double width = 800;
  double height = 600;
  bool center = false;
  std::optional<double> x;
  std::optional<double> y;
  std::optional<Theme> theme;
  std::optional<Rgba> background_color;

  bool create = true;
  bool visible = true;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorations = true;
  bool shadow = true;
  bool focus = true;
  bool focusable = true;
  bool fullscreen = false;
  bool maximized = false;
  bool transparent = false;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool visible_on_all_workspaces = false;
  bool skip_taskbar = false;
  bool content_protected = false;
  bool drag_drop_enabled = true;
  bool zoom_hotkeys_enabled = false;
  bool browser_extensions_enabled = false;
  bool incognito = false;
};

struct PackageInfo {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
  std::string package_name;
};

// An image file carried inside the program.
struct EmbeddedImage {
  std::vector<std::uint8_t> bytes;
};

// Everything the framework needs to open the application, fixed at build time.
struct ApplicationContext {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowConfig> windows;
  std::optional<Url> dev_url;  // only development builds load the page from here
  std::string frontend_dist;
  std::vector<std::string> bundle_icons;
  std::optional<EmbeddedImage> window_icon;
  PackageInfo package_info;
  AssetBundle assets;
  Capability capability;
  FsScope fs_scope;
  // No content-security policy, isolation layer or global script object.
  std::optional<std::string> content_security_policy;
  // Build-time values the page reads from the bridge object's frozen `settings`.
  std::map<std::string, std::string> page_settings;
};

}  // namespace qls::fw
