/*
 * Puts together the context the framework starts from: product identity, the one window, built-in
 * addresses, embedded assets, and what the page may call and read. build_application_context is
 * the entry point, and the helpers before it each make one part. Command grants and the file scope
 * are separate gates, so a file command needs its name granted and its path inside the scope.
 * Built-in text that does not parse throws, while an icon that cannot be loaded only costs a
 * warning.
 */
#include "context/configuration.hpp"

#include <stdexcept>
#include <string>
#include <vector>

#include <cstdio>

// The bundle icons, embedded from the icons folder at build time.
qls::fw::AssetBundle qls_shell_icons();

namespace qls::shell {
namespace {

// Names are stored bare here; main_capability joins plugin and command into the key that requests
// are looked up by.
struct PluginCommands {
  const char* plugin;
  std::vector<const char*> commands;
};

// Commands granted once, by the framework's default sets and the single
// permissions the application adds.
const std::vector<PluginCommands> granted_once = {
    {"app",
     {"bundle_type", "framework_version", "identifier", "name", "register_listener", "remove_listener",
      "supports_multiple_windows", "version"}},
    {"clipboard-manager", {"read_image"}},
    {"dialog", {"message", "open", "save"}},
    {"event", {"emit", "emit_to", "listen", "unlisten"}},
    {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
    {"menu",
     {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup", "prepend",
      "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
      "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon", "set_text",
      "text"}},
    {"path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
    {"resources", {"close"}},
    {"shell", {"open"}},
    {"tray",
     {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_with_as_template", "set_menu",
      "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}},
    {"webview", {"get_all_webviews", "internal_toggle_devtools", "set_webview_zoom", "webview_position",
                 "webview_size"}},
    {"window",
     {"activity_name", "available_monitors", "current_monitor", "cursor_position", "get_all_windows",
      "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top", "is_closable", "is_decorated",
      "is_enabled", "is_focused", "is_fullscreen", "is_maximizable", "is_maximized", "is_minimizable",
      "is_minimized", "is_resizable", "is_visible", "monitor_from_point", "outer_position", "outer_size",
      "primary_monitor", "scale_factor", "scene_identifier", "theme", "title"}},
    // The file-access default set: folder creation and recursive reading of the app folders.
    {"fs",
     {"exists", "mkdir", "read_dir", "read_file", "read_text_file", "read_text_file_lines",
      "read_text_file_lines_next", "scope-app-index", "scope-app-recursive"}},
};

// Dialog open and save, granted once more on their own.
const PluginCommands dialog_open_and_save = {"dialog", {"open", "save"}};

// The file-access read-all and write-all sets together; each is granted twice,
// each time with an application-folder scope.
const PluginCommands file_access_read_and_write = {
    "fs",
    {"copy_file", "create", "exists", "fstat", "ftruncate", "lstat", "mkdir", "open", "read", "read_dir", "read_file",
     "read_text_file", "read_text_file_lines", "read_text_file_lines_next", "remove", "rename", "seek", "stat",
     "truncate", "unwatch", "watch", "write", "write_file", "write_text_file"}};

// Restricts a grant to the app's own content in windows that match the pattern.
fw::Grant main_window_local_grant(const std::string& window_pattern) {
  fw::Grant grant;
  grant.origin = fw::ContentOrigin::local;
  grant.window_pattern = window_pattern;
  return grant;
}

fw::Capability main_capability() {
  // Has to match the label given to the window in build_application_context. It holds no wildcard,
  // so it fits that exact label only.
  const std::string window_pattern = "main";
  if (window_pattern.empty()) throw std::runtime_error("the window pattern does not compile");
  fw::Capability capability;
  // Adds one grant per command, under keys such as plugin:shell|open. A key that is already there
  // gets a further entry and keeps its earlier ones, and a command in none of the lists gets no
  // key at all.
  const auto grant = [&](const PluginCommands& group) {
    for (const char* command : group.commands) {
      capability.commands["plugin:" + std::string(group.plugin) + "|" + command].push_back(
          main_window_local_grant(window_pattern));
    }
  };
  for (const auto& group : granted_once) grant(group);
  // Dialog open and save now hold two grants each, while message keeps one.
  grant(dialog_open_and_save);
  // Called twice to give each file command two entries. With the one from granted_once, exists
  // ends up with three, while write_file, which is not in that list, has two.
  grant(file_access_read_and_write);
  grant(file_access_read_and_write);
  return capability;
}

fw::FsScope app_folders_scope() {
  // The bare name stands for the folder itself, and the pattern with one star for what lies
  // directly in it. Without the bare name, listing the folder would not be covered by the star.
  const std::vector<std::string> one_level = {"$APPCONFIG",   "$APPCONFIG/*",   "$APPDATA", "$APPDATA/*",
                                              "$APPLOCALDATA", "$APPLOCALDATA/*", "$APPCACHE", "$APPCACHE/*",
                                              "$APPLOG",      "$APPLOG/*"};
  // Two stars reach every depth, so this group already covers all that the one-level group allows.
  const std::vector<std::string> every_level = {"$APPCONFIG",   "$APPCONFIG/**",   "$APPDATA", "$APPDATA/**",
                                                "$APPLOCALDATA", "$APPLOCALDATA/**", "$APPCACHE", "$APPCACHE/**",
                                                "$APPLOG",      "$APPLOG/**"};
  // The denied list is left as it starts, so no part of these folders is carved out again.
  fw::FsScope scope;
  // Each group goes in twice, and four rounds of ten patterns give 40 entries.
  for (const auto* group : {&one_level, &one_level, &every_level, &every_level}) {
    scope.allowed.insert(scope.allowed.end(), group->begin(), group->end());
  }
  return scope;
}

// Looks the icon up in its own embedded bundle, separate from the web assets, and returns nothing
// when that fails so that the program can still start.
std::optional<fw::EmbeddedImage> window_icon() {
  const auto icons = qls_shell_icons();
  // Keys are paths relative to the embedded folder with a leading slash, hence no "icons" part
  // here, unlike in bundle_icons.
  const auto* icon = icons.find("/32x32.png");
  // A missing icon and one that fails to decompress both leave bytes empty, so the single check
  // below handles both.
  auto bytes = icon ? fw::decompress_asset(*icon) : std::nullopt;
  if (!bytes) {
    std::fprintf(stderr, "warning: the window icon could not be loaded; the window has no icon of its own\n");
    return std::nullopt;
  }
  return fw::EmbeddedImage{std::move(*bytes)};
}

// Unwraps a parse result or throws with the name of the built-in value, so a mistyped constant
// shows up while the context is built and not at its first use.
template <class T>
T parsed(std::optional<T> value, const char* what) {
  if (!value) throw std::runtime_error(std::string("the built-in ") + what + " does not parse");
  return std::move(*value);
}

}  // namespace

// Takes the web assets by value and moves them into the context, so a caller can hand over its
// bundle without a copy.
fw::ApplicationContext build_application_context(fw::AssetBundle assets) {
  fw::ApplicationContext context;
  context.product_name = "Quorrelstead";
  context.version = "0.6.9";
  context.identifier = "com.quorrelstead.desktop";

  fw::WindowConfig main;
  // The grants in main_capability are tied to this label. Changing it without changing the pattern
  // there would leave the page with every plugin command refused.
  main.label = "main";
  main.url = "index.html";
  main.title = "Quorrelstead \u2014 Encrypted Mind Maps";
  main.width = 1280.0;
  main.height = 860.0;
  main.center = true;
  main.theme = fw::Theme::dark;
  // The last component is alpha, and 255 makes the colour opaque.
  main.background_color = fw::Rgba{15, 23, 42, 255};
  context.windows.push_back(main);

  context.dev_url = parsed(fw::Url::parse("http://127.0.0.1:5274/"), "development server address");
  context.frontend_dist = "../../frontend_app/dist";
  context.bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                          "icons/icon.ico"};
  context.assets = std::move(assets);
  context.window_icon = window_icon();
  context.package_info.name = context.product_name;
  // Parsed from the same text as context.version, so the two cannot drift apart: "0.6.9" gives
  // major 0, minor 6 and patch 9. The version text must be set before this line runs.
  context.package_info.version = parsed(fw::SemVer::parse(context.version), "version");
  context.package_info.package_name = "quorrelstead-desktop";
  context.capability = main_capability();
  context.fs_scope = app_folders_scope();
  // The vault service this program was built to reach (the page's default service address).
  context.page_settings["serviceOrigin"] = QLS_SERVICE_ORIGIN;
  return context;
}

}  // namespace qls::shell
