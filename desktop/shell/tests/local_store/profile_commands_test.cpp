/*
 * Drives the profile and storage-folder commands through the shell's dispatcher and checks both
 * the answer and what lies on disk afterwards. Profiles and the configuration sit in the config
 * folder, while vaults sit in a user's folder under the storage root. The `active_username` and
 * `storage_dir_override` values in the configuration decide which user folder a command works on,
 * so many tests set these first, by command or by writing the file. Each test starts from new
 * temporary folders and can rely on nothing left by another.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "store_test_support.hpp"

namespace qls::local_store {
namespace {

using testing::folder_names;
using testing::json;
using testing::mode_of;
using testing::profile_json;
using testing::read_text;
using testing::write_text;
using ::testing::ElementsAre;

class ProfileCommands : public testing::StoreTest {
 protected:
  fs::path profile_file(const std::string& name) const { return config_dir() / "profiles" / (name + ".json"); }
  fs::path config_file() const { return config_dir() / "local_store_config.json"; }
  // Reads the file afresh on each call, so a test sees the latest write. It throws while no
  // configuration has been written.
  json config() const { return json::parse(read_text(config_file())); }

  // ASSERT_TRUE leaves only this helper. After a failed save the failure is recorded, but the
  // calling test runs on.
  void save_profile(const std::string& name) {
    const auto answer = call("save_local_profile", {{"profile", profile_json(name)}});
    ASSERT_TRUE(answer.ok) << answer;
    EXPECT_TRUE(answer.value.is_null());
  }
};

// With no active user the commands fall back to the folder "default". A mere query creates its
// meta.json and index, even though the answer is null.
TEST_F(ProfileCommands, NoProfileAnswersNullAndPreparesTheDefaultFolder) {
  const auto answer = call("get_local_profile");
  ASSERT_TRUE(answer.ok) << answer;
  EXPECT_TRUE(answer.value.is_null());
  EXPECT_TRUE(fs::exists(user_dir("default") / "meta.json"));
  EXPECT_TRUE(fs::exists(user_dir("default") / "vaults" / "index.json"));
}

TEST_F(ProfileCommands, SavingAProfileMakesItsUserActive) {
  save_profile("alice");
  EXPECT_EQ(config()["active_username"], "alice");
  EXPECT_TRUE(fs::exists(user_dir("alice") / "meta.json"));
  // No username is passed: the command finds alice through the configuration that the save has
  // just written.
  EXPECT_EQ(call("get_local_profile").value, profile_json("alice"));
  EXPECT_EQ(call("list_local_vaults").value, json::array());
}

TEST_F(ProfileCommands, RefusedNamesWriteNothing) {
  // Each of these would make a path that is not a plain child of the profiles folder.
  for (const std::string name : {"", ".", "..", "a/b", "a\\b"}) {
    EXPECT_EQ(call("save_local_profile", {{"profile", profile_json(name)}}).error(), "Invalid username: " + name);
  }
  EXPECT_FALSE(fs::exists(config_file()));
  // Either state is fine: a refusal may leave an empty profiles folder, but no file in it.
  EXPECT_TRUE(!fs::exists(config_dir() / "profiles") || fs::is_empty(config_dir() / "profiles"));
  // Dots are only refused when they are the whole name, so "..a" passes. "default" is allowed too,
  // although it is also the folder used when nobody is active.
  for (const std::string name : {"..a", "a.b", "default", "Ünïcödé name"}) {
    EXPECT_TRUE(call("save_local_profile", {{"profile", profile_json(name)}}).ok) << name;
  }
}

TEST_F(ProfileCommands, ListingTakesJsonFilesInByteOrder) {
  // The suffix must be exactly ".json", which rules out "old.JSON" and the rotation file. "Bob"
  // sorts before "alice" because the byte for B (0x42) is below that for a (0x61).
  for (const char* name : {"alice.json", "Bob.json", "notes.txt", "old.JSON", "alice.json.rotation-new"}) {
    write_text(config_dir() / "profiles" / name, "{}");
  }
  // A folder and a link with the right suffix must not be listed. The link points to a real
  // profile, so following it would add "link" to the answer.
  fs::create_directories(config_dir() / "profiles" / "folder.json");
  fs::create_symlink(config_dir() / "profiles" / "alice.json", config_dir() / "profiles" / "link.json");
  EXPECT_EQ(call("list_local_profiles").value, json({"Bob", "alice"}));
}

TEST_F(ProfileCommands, SwitchingUserNeedsAProfile) {
  save_profile("alice");
  save_profile("bob");
  EXPECT_EQ(call("set_active_user", {{"username", "carol"}}).error(), "Not found: profile for carol");
  // Saving bob last made him active, and the refused switch must leave him so.
  EXPECT_EQ(config()["active_username"], "bob");
  // The name is checked before the profile is looked up, so the error is "Invalid username" and
  // not "Not found".
  EXPECT_EQ(call("set_active_user", {{"username", "../x"}}).error(), "Invalid username: ../x");

  const auto switched = call("set_active_user", {{"username", "alice"}});
  ASSERT_TRUE(switched.ok) << switched;
  EXPECT_EQ(switched.value, profile_json("alice"));
  EXPECT_EQ(config()["active_username"], "alice");
}

TEST_F(ProfileCommands, DeleteRemovesTheStoresFilesAndKeepsForeignOnes) {
  save_profile("alice");
  const auto id = create_vault("dGl0bGU=");
  ASSERT_TRUE(call("save_local_vault_blob", {{"id", id}, {"blob", {1}}}).ok);
  // No command made old.bin, yet it goes with the store's files because of its kind of name. The
  // .txt and .jpg files stay, and with them the folders that hold them.
  write_text(user_dir("alice") / "vaults" / "old.bin", "x");
  write_text(user_dir("alice") / "notes.txt", "mine");
  write_text(user_dir("alice") / "vaults" / "photo.jpg", "mine");

  ASSERT_TRUE(call("delete_local_profile").ok);
  EXPECT_FALSE(fs::exists(profile_file("alice")));
  // Indexing a temporary JSON object gives null for an absent key as well, so this accepts a null
  // value or no value.
  EXPECT_TRUE(config()["active_username"].is_null());
  EXPECT_THAT(folder_names(user_dir("alice")), ElementsAre("notes.txt", "vaults"));
  EXPECT_THAT(folder_names(user_dir("alice") / "vaults"), ElementsAre("photo.jpg"));
  EXPECT_TRUE(call("get_local_profile").value.is_null());
}

// Without foreign files nothing holds the user's folder in place, so it goes too.
TEST_F(ProfileCommands, DeleteOfAFullStoreLeavesNoFolderBehind) {
  save_profile("alice");
  create_vault("dGl0bGU=");
  ASSERT_TRUE(call("delete_local_profile").ok);
  EXPECT_FALSE(fs::exists(user_dir("alice")));
}

TEST_F(ProfileCommands, DeleteRefusesAFolderThatIsNotAStore) {
  // The storage root is a home-like folder and the user is named after a folder in it.
  const auto home = scratch_dir() / "home";
  write_text(home / "Documents" / "letter.txt", "keep");
  // Written by hand because saving through the command would put a meta.json into Documents and so
  // make it look like a store.
  write_text(profile_file("Documents"), profile_json("Documents").dump());
  write_text(config_file(), json({{"storage_dir_override", home.string()}, {"active_username", "Documents"}}).dump());

  // The refusal must come before anything is removed: the profile and the active user are still
  // there afterwards.
  EXPECT_EQ(call("delete_local_profile").error(), "IO error: not a vault store folder");
  EXPECT_EQ(read_text(home / "Documents" / "letter.txt"), "keep");
  EXPECT_TRUE(fs::exists(profile_file("Documents")));
  EXPECT_EQ(config()["active_username"], "Documents");
}

TEST_F(ProfileCommands, DeleteNeverFollowsALinkedVaultsFolder) {
  save_profile("alice");
  const auto elsewhere = scratch_dir() / "elsewhere";
  write_text(elsewhere / "index.json", "precious");
  write_text(elsewhere / "a.md", "precious");
  // The real folder gives way to a link whose target holds an index.json, a name that delete would
  // remove from a real vaults folder.
  fs::remove_all(user_dir("alice") / "vaults");
  fs::create_directory_symlink(elsewhere, user_dir("alice") / "vaults");

  ASSERT_TRUE(call("delete_local_profile").ok);
  EXPECT_EQ(read_text(elsewhere / "index.json"), "precious");
  EXPECT_EQ(read_text(elsewhere / "a.md"), "precious");
}

TEST_F(ProfileCommands, EverythingTheStoreMakesIsPrivate) {
  // Under this mask plain creation would give 0755 and 0644, so the private modes checked below
  // must come from the store itself.
  const auto old_mask = ::umask(022);
  save_profile("alice");
  const auto id = create_vault("dGl0bGU=");
  ASSERT_TRUE(call("save_local_vault_blob", {{"id", id}, {"blob", {1}}}).ok);
  // Neither "chosen" nor "root" exists yet. The walk below starts in "chosen" and so checks the
  // mode of "root", but not that of "chosen" itself.
  ASSERT_TRUE(call("set_local_storage_dir", {{"path", (scratch_dir() / "chosen" / "root").string()}}).ok);
  ::umask(old_mask);

  for (const auto& top : {app_->root() / "config", app_->root() / "data", scratch_dir() / "chosen"}) {
    for (const auto& entry : fs::recursive_directory_iterator(top)) {
      const unsigned expected = entry.is_directory() ? 0700 : 0600;
      EXPECT_EQ(mode_of(entry.path()), expected) << entry.path();
    }
  }
}

TEST_F(ProfileCommands, AUserFolderOwnedBySomeoneElseIsRefused) {
  // Only root may give a folder away. Root could also still read it, so the refusal has to come
  // from a check of the owner and not from a failed open.
  if (::geteuid() != 0) GTEST_SKIP() << "needs to hand a folder to another user";
  save_profile("alice");
  ASSERT_EQ(::chown(user_dir("alice").c_str(), 12345, 12345), 0);
  EXPECT_EQ(call("list_local_vaults").error(), "IO error: storage folder belongs to another user");
}

// Gives the storage-root tests a suite name of their own while keeping the helpers above.
class StorageFolderCommands : public ProfileCommands {};

TEST_F(StorageFolderCommands, DefaultRootIsTheDataFoldersLocal) {
  EXPECT_EQ(call("get_local_storage_dir").value, json({{"path", (data_dir() / "local").string()}, {"is_override", false}}));
  // An override of nothing but white space counts as no override.
  write_text(config_file(), R"({"storage_dir_override": "  \t ", "active_username": null})");
  EXPECT_EQ(call("get_local_storage_dir").value, json({{"path", (data_dir() / "local").string()}, {"is_override", false}}));
}

TEST_F(StorageFolderCommands, UnusablePathsAreRefusedAndChangeNothing) {
  save_profile("alice");
  // The whole text is compared, so a refused path may not even cause a rewrite in another layout.
  const auto before = read_text(config_file());
  EXPECT_EQ(call("set_local_storage_dir", {{"path", "  \t"}}).error(), "IO error: Storage folder path cannot be empty");
  // The tilde is not expanded, so "~/vaults" counts as relative like the others.
  for (const char* relative : {"vaults", "~/vaults", "./x"}) {
    EXPECT_EQ(call("set_local_storage_dir", {{"path", relative}}).error(),
              "IO error: Storage folder path must be absolute");
  }
  EXPECT_EQ(read_text(config_file()), before);
}

TEST_F(StorageFolderCommands, SetAndResetSwitchRootsWithoutMovingVaults) {
  save_profile("alice");
  const auto kept = create_vault("a2VwdA==");
  const auto chosen = scratch_dir() / "new root";

  // White space around the path is trimmed, while the space inside "new root" must survive.
  const auto set = call("set_local_storage_dir", {{"path", "  " + chosen.string() + " \n"}});
  ASSERT_TRUE(set.ok) << set;
  EXPECT_EQ(set.value, json({{"path", chosen.string()}, {"is_override", true}}));
  EXPECT_EQ(config()["storage_dir_override"], chosen.string());
  // Checked before the next command runs, so it is the switch itself that prepares alice's folder
  // in the new root.
  EXPECT_TRUE(fs::exists(chosen / "alice" / "meta.json"));
  EXPECT_EQ(call("list_local_vaults").value, json::array());

  const auto reset = call("reset_local_storage_dir");
  EXPECT_EQ(reset.value, json({{"path", (data_dir() / "local").string()}, {"is_override", false}}));
  // The vault stayed in the old root all along and shows up again once that root is back in use.
  EXPECT_EQ(call("list_local_vaults").value[0]["id"], kept);
  EXPECT_TRUE(fs::exists(chosen / "alice" / "vaults" / "index.json"));
}

TEST_F(StorageFolderCommands, PickerAnswersAFolderNothingOrARefusal) {
  // The scripted dialog has no answer set, which stands for a cancelled one and gives null, not an
  // error.
  EXPECT_TRUE(call("pick_local_storage_dir").value.is_null());
  EXPECT_EQ(dialogs().shown, 1);
  // The dialog gets no parent, although the request carries a window.
  EXPECT_EQ(dialogs().last_parent, nullptr);

  dialogs().folder_answer = scratch_dir() / "picked";
  EXPECT_EQ(call("pick_local_storage_dir").value, (scratch_dir() / "picked").string());

  // The byte 0xff cannot occur in UTF-8, so this path could not be answered as JSON text.
  dialogs().folder_answer = scratch_dir() / std::string("bad\xff name");
  EXPECT_EQ(call("pick_local_storage_dir").error(), "IO error: Storage folder path is not valid UTF-8");
  EXPECT_FALSE(fs::exists(*dialogs().folder_answer));
  // Picking only answers a path. Storing it as the override is left to set_local_storage_dir.
  EXPECT_FALSE(fs::exists(config_file()));
}

}  // namespace
}  // namespace qls::local_store
