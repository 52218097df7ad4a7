/*
 * Pins the values of the built application context: the main window, the commands its capability
 * grants and the folders that file access may reach. The tests read one shared context and change
 * nothing in it, so their order does not matter. Exact totals sit beside checks of single entries,
 * so an added or dropped grant fails even when no test names it.
 */
#include "context/configuration.hpp"

#include <gtest/gtest.h>

#include <numeric>

namespace qls::shell {
namespace {

const fw::ApplicationContext& context() {
  // Built on the first call and reused by the later ones.
  static const auto built = build_application_context({});
  return built;
}

TEST(Configuration, OneMainWindowAsDesigned) {
  ASSERT_EQ(context().windows.size(), 1u);
  const auto& main = context().windows.front();
  EXPECT_EQ(main.label, "main");
  EXPECT_EQ(main.url, "index.html");
  EXPECT_EQ(main.title, "Quorrelstead \xE2\x80\x94 Encrypted Mind Maps");
  EXPECT_EQ(main.width, 1280.0);
  EXPECT_EQ(main.height, 860.0);
  EXPECT_TRUE(main.center);
  // Fails if either coordinate is set; the window is centred instead of placed.
  EXPECT_FALSE(main.x || main.y);
  EXPECT_EQ(main.theme, fw::Theme::dark);
  ASSERT_TRUE(main.background_color);
  EXPECT_EQ(main.background_color->red, 15);
  EXPECT_EQ(main.background_color->green, 23);
  EXPECT_EQ(main.background_color->blue, 42);
  EXPECT_EQ(main.background_color->alpha, 255);
  EXPECT_FALSE(main.zoom_hotkeys_enabled);
  EXPECT_TRUE(main.drag_drop_enabled);
  EXPECT_EQ(context().identifier, "com.quorrelstead.desktop");
  EXPECT_EQ(context().package_info.version.minor, 6u);
  EXPECT_TRUE(context().window_icon);
  EXPECT_FALSE(context().content_security_policy);
}

TEST(Configuration, CapabilityHoldsTheGrantedCommandsOnly) {
  const auto& commands = context().capability.commands;
  EXPECT_EQ(commands.size(), 124u);
  // A command may hold several grants, so the lists are added up: 157 grants over 124 commands,
  // with read_file alone holding three.
  const auto grants = std::accumulate(commands.begin(), commands.end(), std::size_t{0},
                                      [](std::size_t sum, const auto& entry) { return sum + entry.second.size(); });
  EXPECT_EQ(grants, 157u);

  const std::pair<const char*, std::size_t> expected_counts[] = {
      {"plugin:fs|read_file", 3},   {"plugin:fs|mkdir", 3},  {"plugin:fs|write_file", 2},
      {"plugin:fs|scope-app-index", 1}, {"plugin:dialog|save", 2}, {"plugin:dialog|message", 1},
      {"plugin:webview|set_webview_zoom", 1}, {"plugin:clipboard-manager|read_image", 1},
      {"plugin:image|rgba", 1},     {"plugin:shell|open", 1}, {"plugin:window|internal_toggle_maximize", 1}};
  for (const auto& [key, count] : expected_counts) {
    ASSERT_TRUE(commands.contains(key)) << key;
    EXPECT_EQ(commands.at(key).size(), count) << key;
  }
  // Names the page must not be able to call through this capability. The last one is an
  // application command, which is not listed among these grants.
  for (const char* absent : {"plugin:clipboard-manager|write_text", "plugin:window|set_title", "plugin:fs|write_to",
                             "list_local_vaults"}) {
    EXPECT_FALSE(commands.contains(absent)) << absent;
  }
  // The totals say nothing about whom a grant serves, so each one is checked to be for local
  // content in the main window, with no webview pattern.
  for (const auto& [key, grants_of_key] : commands) {
    for (const auto& grant : grants_of_key) {
      EXPECT_EQ(grant.window_pattern, "main") << key;
      EXPECT_EQ(grant.origin, fw::ContentOrigin::local) << key;
      EXPECT_TRUE(grant.webview_patterns.empty()) << key;
    }
  }
}

TEST(Configuration, FileAccessScopeCoversTheFiveAppFolders) {
  const auto& scope = context().fs_scope;
  EXPECT_EQ(scope.allowed.size(), 40u);
  EXPECT_TRUE(scope.denied.empty());
  // Made-up folders are enough, since the scope is matched against the paths passed in. The second
  // and third are the same folder.
  fw::AppPaths folders{"/home/u/.config/app", "/home/u/.local/share/app", "/home/u/.local/share/app",
                       "/home/u/.cache/app", "/home/u/.local/share/app/logs"};
  // A file several levels down must match, and so must an application folder itself, while a path
  // elsewhere in the same home folder must not.
  EXPECT_TRUE(fw::fs_scope_allows(scope, folders, "/home/u/.local/share/app/a/b/c/d.json"));
  EXPECT_TRUE(fw::fs_scope_allows(scope, folders, "/home/u/.cache/app"));
  EXPECT_FALSE(fw::fs_scope_allows(scope, folders, "/home/u/Documents/plan.md"));
}

}  // namespace
}  // namespace qls::shell
