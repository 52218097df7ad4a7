/*
 * Checks which callers may run a plugin command and which file paths a scope lets through. The
 * first tests build a small grant table or call the glob matcher directly. The rest use a fixture
 * that lays out real folders, because refusing a link that leads outside needs such a link on
 * disk. A refusal check returns something only when it refuses, so EXPECT_FALSE there means the
 * call is permitted.
 */
#include "qls/framework/capability.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace qls::fw {
namespace {

namespace fs = std::filesystem;

Capability one_key(const std::string& key) {
  Capability capability;
  capability.commands[key].push_back({ContentOrigin::local, "main", {}});
  return capability;
}

TEST(Capability, GrantsOnlyListedKeysToTheMainWindowsOwnPage) {
  const auto capability = one_key("plugin:shell|open");
  const Caller app_page{"main", "main", true};
  EXPECT_FALSE(capability_refusal(capability, "plugin:shell|open", app_page));
  // Each of these three calls departs from the granted one in one respect: the command, the
  // window, or whether the page is the app's own.
  EXPECT_TRUE(capability_refusal(capability, "plugin:shell|execute", app_page));
  EXPECT_TRUE(capability_refusal(capability, "plugin:shell|open", {"other", "other", true}));
  EXPECT_TRUE(capability_refusal(capability, "plugin:shell|open", {"main", "main", false}));
}

TEST(Capability, WindowPatternsAreGlobs) {
  EXPECT_TRUE(glob_matches("main", "main"));
  EXPECT_FALSE(glob_matches("main", "main2"));
  EXPECT_TRUE(glob_matches("main*", "main2"));
  EXPECT_TRUE(glob_matches("m?in", "main"));
  EXPECT_TRUE(glob_matches("*", ""));
  EXPECT_FALSE(glob_matches("a*b", "ac"));
}

// The five app folders live in a temporary home with a link that leaves it.
class FileScope : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random suffix keeps test runs at the same time from sharing a folder that TearDown
    // deletes.
    root = fs::temp_directory_path() / ("qls-scope-" + std::to_string(std::random_device{}()));
    folders = {root / "config/app", root / "data/app", root / "data/app", root / "cache/app", root / "data/app/logs"};
    fs::create_directories(folders.data_dir / "a");
    fs::create_directories(root / "outside");
    fs::create_directory_symlink(root / "outside", folders.data_dir / "escape");
    scope.allowed = {"$APPDATA", "$APPDATA/**", "$APPCACHE", "$APPCACHE/*"};
  }
  void TearDown() override { fs::remove_all(root); }

  bool allows(const fs::path& path) { return fs_scope_allows(scope, folders, path); }

  fs::path root;
  AppPaths folders;
  FsScope scope;
};

TEST_F(FileScope, AllowsTheAppFoldersAndNothingElse) {
  EXPECT_TRUE(allows(folders.data_dir));
  // Only the folder "a" exists on disk, so a path whose last three parts are still to be created
  // must pass too.
  EXPECT_TRUE(allows(folders.data_dir / "a/deep/new/file.json"));
  EXPECT_TRUE(allows(folders.data_dir / "a/../b"));
  EXPECT_TRUE(allows(folders.cache_dir / "one.bin"));
  EXPECT_FALSE(allows(folders.cache_dir / "sub/two.bin"));  // "/*" is one level only
  EXPECT_FALSE(allows(folders.config_dir / "settings.json"));
  // Shares the leading text "data/app" with an allowed folder, so comparing plain string prefixes
  // would wrongly let it in.
  EXPECT_FALSE(allows(root / "data/app-other/x"));
  EXPECT_FALSE(allows(""));
}

TEST_F(FileScope, RefusesPathsThatClimbOutOrFollowLinksOut) {
  // Two steps up from data/app end at root, which no pattern covers.
  EXPECT_FALSE(allows(folders.data_dir / "../../home/u/.ssh/id_rsa"));
  EXPECT_FALSE(allows(folders.data_dir / "escape/secret.txt"));
  EXPECT_FALSE(allows(folders.data_dir / "escape"));
}

TEST_F(FileScope, DeniedPatternsWin) {
  // a/x now matches both lists and is refused, while b/x matches only the allowed one.
  scope.denied = {"$APPDATA/a/**"};
  EXPECT_FALSE(allows(folders.data_dir / "a/x"));
  EXPECT_TRUE(allows(folders.data_dir / "b/x"));
}

}  // namespace
}  // namespace qls::fw
