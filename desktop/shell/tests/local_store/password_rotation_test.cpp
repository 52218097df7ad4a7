/*
 * Checks that changing the password replaces the profile and the vault titles as one unit, also
 * across failures and restarts. The new profile and the new index are first staged beside their
 * targets, and renaming the staged profile into place is the commit. After that the staged index
 * has to be installed, while before it the staged files are to be dropped. Titles and salts name
 * their password, so a mixed state shows up as a title whose ending does not fit the stored
 * profile.
 */
#include <cerrno>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store_test_support.hpp"

namespace qls::local_store {
namespace {

using testing::json;
using testing::profile_json;
using testing::read_text;
using testing::write_text;
using ::testing::StartsWith;

// Alice's store with two vaults whose titles and notes name the password that sealed them.
class PasswordRotation : public testing::StoreTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(call("save_local_profile", {{"profile", profile_json("alice", "old-salt")}}).ok);
    first_ = create_vault("one@old");
    second_ = create_vault("two@old");
    ASSERT_TRUE(call("update_local_vault_meta", {{"id", first_}, {"vaultNoteEncrypted", "note@old"}}).ok);
    ASSERT_TRUE(call("update_local_vault_meta", {{"id", second_}, {"vaultNoteEncrypted", "note2@old"}}).ok);
  }

  // Covers three kinds of update: an empty note clears the stored one, a missing note leaves it
  // alone, and an id that is not in the index is skipped without an error.
  json rotation(const std::string& username = "alice") const {
    return {{"newProfile", profile_json(username, "new-salt")},
            {"updatedVaults",
             {{{"id", first_}, {"title_encrypted", "one@new"}, {"vault_note_encrypted", ""}},
              {{"id", second_}, {"title_encrypted", "two@new"}},
              {{"id", "not-stored"}, {"title_encrypted", "x@new"}}}}};
  }

  fs::path profile_file() const { return config_dir() / "profiles" / "alice.json"; }
  fs::path index_file() const { return user_dir("alice") / "vaults" / "index.json"; }
  // These two names are what recovery looks for, and which of them exist tells how far a rotation
  // came.
  fs::path profile_staging() const { return config_dir() / "profiles" / "alice.json.rotation-new"; }
  fs::path index_staging() const { return user_dir("alice") / "vaults" / "index.json.rotation-new"; }

  std::string salt() const { return json::parse(read_text(profile_file()))["argon2_salt"]; }

  // Every listed title, which must all open with the password of the stored profile.
  std::vector<std::string> titles() {
    std::vector<std::string> found;
    for (const auto& meta : call("list_local_vaults").value) found.push_back(meta["title_encrypted"]);
    return found;
  }

  // For "old" the salt has to be old-salt and each title has to end in @old. The minimum of two
  // keeps an empty list from passing.
  void expect_every_title_opens_with(const std::string& password) {
    EXPECT_EQ(salt(), password + "-salt");
    const auto listed = titles();
    EXPECT_GE(listed.size(), 2u);
    for (const auto& title : listed) EXPECT_THAT(title, ::testing::EndsWith("@" + password));
  }

  // Leaves the staging files of a rotation as a crash at the given moment would.
  void stage(bool profile, bool index) {
    // Turns one@old into one@new and keeps the rest of each entry. The tags are not computed
    // again, so tests that use this check titles and not integrity.
    auto staged_index = json::parse(read_text(index_file()));
    for (auto& meta : staged_index["vaults"]) {
      std::string title = meta["title_encrypted"];
      meta["title_encrypted"] = title.substr(0, title.find('@')) + "@new";
    }
    if (profile) write_text(profile_staging(), profile_json("alice", "new-salt").dump(2));
    if (index) write_text(index_staging(), staged_index.dump(2));
  }

  std::string first_;
  std::string second_;
};

TEST_F(PasswordRotation, ReplacesProfileTitlesAndNotesTogether) {
  const auto before = json::parse(read_text(index_file()));
  // The key that signs the index belongs to the store and not to the password, so a rotation must
  // leave the file unchanged.
  const auto key_before = read_text(user_dir("alice") / "index_mac_key.json");

  const auto answer = call("apply_local_password_rotation", rotation());
  ASSERT_TRUE(answer.ok) << answer;
  EXPECT_TRUE(answer.value.is_null());

  EXPECT_EQ(json::parse(read_text(profile_file())), profile_json("alice", "new-salt"));
  const auto after = json::parse(read_text(index_file()));
  // The update for not-stored must not have added an entry.
  ASSERT_EQ(after["vaults"].size(), 2u);
  EXPECT_EQ(after["vaults"][0]["title_encrypted"], "one@new");
  EXPECT_TRUE(after["vaults"][0]["vault_note_encrypted"].is_null());
  EXPECT_EQ(after["vaults"][1]["title_encrypted"], "two@new");
  EXPECT_EQ(after["vaults"][1]["vault_note_encrypted"], "note2@old");
  for (std::size_t index = 0; index < 2; ++index) {
    // A rotation does not count as an edit of the vault, so its time stays. The tag does change,
    // because it covers the title.
    EXPECT_EQ(after["vaults"][index]["updated_at"], before["vaults"][index]["updated_at"]);
    EXPECT_NE(after["vaults"][index]["entry_mac"], before["vaults"][index]["entry_mac"]);
    EXPECT_EQ(call("verify_local_vault_integrity", {{"id", after["vaults"][index]["id"]}}).value, "ok");
  }
  EXPECT_EQ(read_text(user_dir("alice") / "index_mac_key.json"), key_before);
  EXPECT_FALSE(fs::exists(profile_staging()));
  EXPECT_FALSE(fs::exists(index_staging()));
}

TEST_F(PasswordRotation, OnlyTheActiveUserCanRotate) {
  const auto profile_before = read_text(profile_file());
  const auto index_before = read_text(index_file());
  EXPECT_EQ(call("apply_local_password_rotation", rotation("bob")).error(), "Invalid username: bob");
  EXPECT_EQ(read_text(profile_file()), profile_before);
  EXPECT_EQ(read_text(index_file()), index_before);
}

TEST_F(PasswordRotation, WithoutActiveUserTheDefaultNameRotates) {
  // With no active user the store acts under the name default, so a rotation for that name is
  // accepted although no such profile was saved before.
  write_text(config_dir() / "local_store_config.json", R"({"storage_dir_override": null, "active_username": null})");
  EXPECT_TRUE(call("apply_local_password_rotation", rotation("default")).ok);
  EXPECT_EQ(json::parse(read_text(config_dir() / "profiles" / "default.json"))["argon2_salt"], "new-salt");
}

TEST_F(PasswordRotation, RecoveryFinishesOrDiscardsAnInterruptedRotation) {
  struct Case {
    const char* name;
    bool profile_staged;
    bool index_staged;
    const char* command;
    const char* password_after;
  };
  // A staged profile means that the commit did not happen, so the old password stays with or
  // without a staged index. A staged index on its own means that the profile was already renamed,
  // so recovery has to install it. Each case uses another command to show that recovery does not
  // depend on a particular one.
  const Case cases[] = {
      {"both staged", true, true, "get_local_profile", "old"},
      {"profile committed", false, true, "get_local_storage_dir", "new"},
      {"only profile staged", true, false, "list_local_profiles", "old"},
  };
  for (const auto& given : cases) {
    SCOPED_TRACE(given.name);
    stage(given.profile_staged, given.index_staged);
    if (!given.profile_staged) {
      // The commit happened: the new profile is in place, its index is still staged.
      write_text(profile_file(), profile_json("alice", "new-salt").dump(2));
    }
    const auto answer = call(given.command);
    ASSERT_TRUE(answer.ok) << answer;
    EXPECT_FALSE(fs::exists(profile_staging()));
    EXPECT_FALSE(fs::exists(index_staging()));
    expect_every_title_opens_with(given.password_after);
    // The staged file lies in the profiles folder too and must not be listed as a user.
    if (std::string(given.command) == "list_local_profiles") {
      EXPECT_EQ(answer.value, json({"alice"}));
    }
    // Back to the old pair for the next case.
    ASSERT_TRUE(call("save_local_profile", {{"profile", profile_json("alice", "old-salt")}}).ok);
    for (const auto& [id, title] : {std::pair{first_, "one@old"}, std::pair{second_, "two@old"}}) {
      ASSERT_TRUE(call("update_local_vault_meta", {{"id", id}, {"titleEncrypted", title}}).ok);
    }
  }
}

TEST_F(PasswordRotation, FailedCommitNeverLeavesTheNewIndexBehindTheOldProfile) {
  {
    // The commit rename fails, and so does the removal of the staged index.
    testing::ScopedFaultSeam faults([&](FileStep step, const fs::path& path) {
      // The seam gets the target's path for a rename, so this hits the commit itself and not the
      // staging writes before it.
      if (step == FileStep::rename && path == profile_file()) return EIO;
      if (step == FileStep::remove && path == index_staging()) return EIO;
      return 0;
    });
    EXPECT_THAT(call("apply_local_password_rotation", rotation()).error(), StartsWith("IO error: "));
  }
  // The staged profile has to stay while the staged index cannot be removed. An index left alone
  // would look like a finished commit, and the next start would install new titles under the old
  // profile.
  EXPECT_TRUE(fs::exists(profile_staging()));
  // After a restart the old password still opens every title.
  ASSERT_TRUE(call("get_local_profile").ok);
  expect_every_title_opens_with("old");
  EXPECT_FALSE(fs::exists(index_staging()));
}

TEST_F(PasswordRotation, IndexThatCannotBeInstalledAfterTheCommitIsReportedAsCommitted) {
  {
    testing::ScopedFaultSeam faults([&](FileStep step, const fs::path& path) {
      return step == FileStep::rename && path == index_file() ? EIO : 0;
    });
    // The prefix tells the caller that the new password already holds although the command failed.
    // A plain IO error, as in the test above, means that the old one is still valid.
    EXPECT_THAT(call("apply_local_password_rotation", rotation()).error(), StartsWith("Committed: "));
  }
  EXPECT_EQ(salt(), "new-salt");
  // A vault saved before any restart lands in the completed index.
  const auto third = create_vault("three@new");
  expect_every_title_opens_with("new");
  // Had the third vault been added to the old index, installing the staged one later would have
  // dropped it.
  EXPECT_EQ(titles().size(), 3u);
  EXPECT_EQ(call("get_local_vault_detail", {{"id", third}}).value["title_encrypted"], "three@new");
}

TEST_F(PasswordRotation, PlantedLinkAtTheStagingPathFailsTheRotationAndIsNotFollowed) {
  const auto target = scratch_dir() / "target.txt";
  write_text(target, "untouched");
  // The index cannot be staged here, so the rotation has to stop before the commit and take its
  // staged profile away again.
  fs::create_symlink(target, index_staging());
  EXPECT_THAT(call("apply_local_password_rotation", rotation()).error(), StartsWith("IO error: "));
  EXPECT_EQ(read_text(target), "untouched");
  expect_every_title_opens_with("old");
  EXPECT_FALSE(fs::exists(profile_staging()));
}

TEST_F(PasswordRotation, SwitchingRootsAfterACrashKeepsTitlesOpenable) {
  stage(true, true);
  // The profile files stay in the config folder while the index lies under the storage folder. If
  // the switch dropped only the staged profile, the staged index left in the first folder would
  // look committed on return and bring in titles for the new password.
  ASSERT_TRUE(call("set_local_storage_dir", {{"path", (scratch_dir() / "away").string()}}).ok);
  ASSERT_TRUE(call("reset_local_storage_dir").ok);
  ASSERT_TRUE(call("get_local_profile").ok);
  expect_every_title_opens_with("old");
}

}  // namespace
}  // namespace qls::local_store
