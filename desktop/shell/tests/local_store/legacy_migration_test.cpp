/*
 * Checks the move from a single profile.json to one file per user in the profiles folder. Each
 * test lays out old files by hand, and the next ordinary command performs the migration as a side
 * effect. It copies the profile, makes that user active, turns a storage override that named the
 * user's own folder into its parent, and removes the source.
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

class LegacyMigration : public testing::StoreTest {
 protected:
  fs::path single_profile() const { return config_dir() / "profile.json"; }
  fs::path bob_profile() const { return config_dir() / "profiles" / "bob.json"; }
  fs::path config_file() const { return config_dir() / "local_store_config.json"; }
  json config() const { return json::parse(read_text(config_file())); }

  // Replaces the whole config. Null stands for no override and for no active user, and the latter
  // is what lets a migration start.
  void set_config(const json& override_dir, const json& active) {
    write_text(config_file(), json({{"storage_dir_override", override_dir}, {"active_username", active}}).dump());
  }
};

TEST_F(LegacyMigration, SingleProfileBecomesTheActiveUserAndTheOverrideItsParent) {
  const auto stores = scratch_dir() / "Stores";
  write_text(single_profile(), profile_json("bob").dump(2));
  set_config((stores / "bob").string(), nullptr);

  const auto answer = call("get_local_profile");
  ASSERT_TRUE(answer.ok) << answer;
  EXPECT_EQ(answer.value, profile_json("bob"));
  EXPECT_EQ(json::parse(read_text(bob_profile())), profile_json("bob"));
  EXPECT_FALSE(fs::exists(single_profile()));
  EXPECT_EQ(config()["active_username"], "bob");
  // The user's folder is now found by adding the name to the override. Keeping Stores/bob would
  // lead to Stores/bob/bob, while Stores still leads to the same data.
  EXPECT_EQ(config()["storage_dir_override"], stores.string());
  EXPECT_TRUE(fs::exists(stores / "bob" / "meta.json"));
}

TEST_F(LegacyMigration, ProfileInsideTheOverrideFolderMovesToo) {
  const auto own_folder = scratch_dir() / "bob";
  write_text(own_folder / "profile.json", profile_json("bob").dump(2));
  // With the trailing slash, parent_path() alone would give back the bob folder itself, so the
  // slash has to be dealt with before the parent is taken.
  set_config(own_folder.string() + "/", nullptr);

  ASSERT_TRUE(call("list_local_profiles").ok);
  EXPECT_FALSE(fs::exists(own_folder / "profile.json"));
  EXPECT_FALSE(fs::exists(single_profile()));
  EXPECT_EQ(json::parse(read_text(bob_profile())), profile_json("bob"));
  EXPECT_EQ(config()["active_username"], "bob");
  EXPECT_EQ(config()["storage_dir_override"], scratch_dir().string());
}

TEST_F(LegacyMigration, ExistingCopyOfTheSameAccountIsKept) {
  write_text(single_profile(), profile_json("bob").dump(2));
  const auto existing = profile_json("bob").dump();  // compact: not rewritten
  // Same JSON as the source but in one line, so a rewrite would show in the text comparison.
  write_text(bob_profile(), existing);
  ASSERT_TRUE(call("get_local_storage_dir").ok);
  EXPECT_EQ(read_text(bob_profile()), existing);
  EXPECT_FALSE(fs::exists(single_profile()));
  EXPECT_EQ(config()["active_username"], "bob");
}

// The differing salt marks another account under the same name. The file in profiles wins, and the
// older one is set aside under a new name instead of being deleted.
TEST_F(LegacyMigration, DifferentAccountOfTheSameNameKeepsBothProfiles) {
  write_text(single_profile(), profile_json("bob", "older-salt").dump(2));
  const auto existing = profile_json("bob", "newer-salt").dump(2);
  write_text(bob_profile(), existing);
  ASSERT_TRUE(call("get_local_profile").ok);
  EXPECT_EQ(read_text(bob_profile()), existing);
  EXPECT_FALSE(fs::exists(single_profile()));
  EXPECT_EQ(json::parse(read_text(config_dir() / "profile.json.unmigrated"))["argon2_salt"], "older-salt");
  EXPECT_EQ(config()["active_username"], "bob");
}

TEST_F(LegacyMigration, FailedCopyKeepsTheSourceAndTheNextRunRewritesTheTarget) {
  write_text(single_profile(), profile_json("bob").dump(2));
  // Cut off in the middle of a key, like a copy that was interrupted. It must count as unusable
  // and be overwritten, not be treated as a different account.
  write_text(bob_profile(), R"({"username": "bob", "argon2_)");
  set_config(nullptr, nullptr);
  {
    // Only writes into the profiles folder fail, so the config could still be written. That it
    // keeps a null user shows that the copy has to succeed first.
    testing::ScopedFaultSeam full_disk([](FileStep step, const fs::path& path) {
      return step == FileStep::write_file && path.parent_path().filename() == "profiles" ? ENOSPC : 0;
    });
    (void)call("get_local_profile");
  }
  EXPECT_EQ(json::parse(read_text(single_profile())), profile_json("bob"));
  EXPECT_TRUE(config()["active_username"].is_null());

  ASSERT_TRUE(call("get_local_profile").ok);
  EXPECT_EQ(json::parse(read_text(bob_profile())), profile_json("bob"));
  EXPECT_FALSE(fs::exists(single_profile()));
  EXPECT_EQ(config()["active_username"], "bob");
}

// Saving alice makes her the active user, so a profile.json that turns up later is left where it
// is.
TEST_F(LegacyMigration, NothingHappensOnceAUserIsActive) {
  ASSERT_TRUE(call("save_local_profile", {{"profile", profile_json("alice")}}).ok);
  write_text(single_profile(), profile_json("bob").dump(2));
  ASSERT_TRUE(call("get_local_profile").ok);
  EXPECT_TRUE(fs::exists(single_profile()));
  EXPECT_FALSE(fs::exists(bob_profile()));
  EXPECT_EQ(config()["active_username"], "alice");
}

}  // namespace
}  // namespace qls::local_store
