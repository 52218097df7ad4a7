/*
 * Kills a command at each of its file system steps in turn and checks that the store is consistent
 * when commands run on it again. Each round builds a new store, runs the work in a forked child
 * that kills itself inside the fault seam, and then inspects the result from the parent. The
 * rounds end with the first step number that the work does not reach, so the last check sees a
 * completed run.
 */
#include <csignal>
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "store_test_support.hpp"

namespace qls::local_store {
namespace {

using testing::json;
using testing::profile_json;
using testing::read_text;
using testing::write_text;

// Runs `work` in a child process that is killed at its `step`-th change to the
// file system, before the change is made. Answers false when the work ended
// without reaching that step.
bool killed_at_step(int step, const std::function<void()>& work) {
  // The child works on a copy of the parent's memory, so the seam it installs and whatever its
  // store object caches vanish with it. Only its changes on disk reach the parent.
  const pid_t child = ::fork();
  if (child == 0) {
    int seen = 0;
    set_fault_seam([&seen, step](FileStep, const fs::path&) {
      // SIGKILL cannot be caught, so no destructor or cleanup code runs. Data already handed to
      // the kernel survives, which means this tests the order of steps and not the loss of
      // unflushed data.
      if (++seen == step) ::raise(SIGKILL);
      return 0;
    });
    work();
    ::_exit(0);  // never unwind into the test framework in the child
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

class CrashInjection : public testing::StoreTest {
 protected:
  // Starts over in a fresh temporary store.
  void fresh_store() { app_ = std::make_shared<testing::TemporaryStoreApp>(); }

  // Crashes `work` at every step in turn; `prepare` builds the store before
  // each run and `check` inspects it after a restart.
  void crash_at_every_step(const std::function<void()>& prepare, const std::function<void()>& work,
                           const std::function<void()>& check) {
    // For work with 12 steps, rounds 1 to 12 are killed, round 13 runs to its end and the loop
    // stops with step at 13. The bound of 500 only prevents an endless loop.
    int step = 1;
    for (; step < 500; ++step) {
      fresh_store();
      prepare();
      const bool killed = killed_at_step(step, work);
      SCOPED_TRACE("killed before file step " + std::to_string(step));
      check();
      if (!killed || HasFailure()) break;
    }
    // A value of 4 means that three rounds were killed and the fourth completed.
    EXPECT_GT(step, 3) << "the work made too few file changes to be a real test";
  }

  void prepare_alice() {
    ASSERT_TRUE(call("save_local_profile", {{"profile", profile_json("alice", "old-salt")}}).ok);
    first_ = create_vault("one@old");
    second_ = create_vault("two@old");
    ASSERT_TRUE(call("save_local_vault_blob", {{"id", first_}, {"blob", {1, 2, 3}}}).ok);
  }

  std::string salt() const {
    return json::parse(read_text(config_dir() / "profiles" / "alice.json"))["argon2_salt"];
  }

  std::string first_;
  std::string second_;
};

TEST_F(CrashInjection, RotationLeavesTheOldOrTheNewPasswordForEveryTitle) {
  // Built anew on each call because every round creates vaults with new ids. A value computed once
  // would name vaults of an earlier store.
  const auto rotation = [&] {
    return json{{"newProfile", profile_json("alice", "new-salt")},
                {"updatedVaults",
                 {{{"id", first_}, {"title_encrypted", "one@new"}}, {{"id", second_}, {"title_encrypted", "two@new"}}}}};
  };
  crash_at_every_step([&] { prepare_alice(); }, [&] { (void)call("apply_local_password_rotation", rotation()); },
                      [&] {
                        // This first command after the crash settles an interrupted rotation, so
                        // the salt must be read from disk after it and not before.
                        ASSERT_TRUE(call("get_local_profile").ok);
                        const std::string password = salt() == "new-salt" ? "new" : "old";
                        const auto listed = call("list_local_vaults").value;
                        ASSERT_EQ(listed.size(), 2u);
                        for (const auto& meta : listed) {
                          EXPECT_THAT(meta["title_encrypted"].get<std::string>(), ::testing::EndsWith("@" + password));
                        }
                        EXPECT_EQ(call("get_local_vault_blob", {{"id", first_}}).value, json({1, 2, 3}));
                      });
}

TEST_F(CrashInjection, MigrationNeverLosesTheProfile) {
  // A function and not a value, since each round has its own scratch folder.
  const auto override_parent = [&] { return scratch_dir() / "Stores"; };
  crash_at_every_step(
      [&] {
        write_text(config_dir() / "profile.json", profile_json("bob").dump(2));
        write_text(config_dir() / "local_store_config.json",
                   json({{"storage_dir_override", (override_parent() / "bob").string()}, {"active_username", nullptr}})
                       .dump());
      },
      [&] { (void)call("get_local_profile"); },
      [&] {
        // Runs the same command again, which has to complete a migration that stopped at any step.
        const auto answer = call("get_local_profile");
        ASSERT_TRUE(answer.ok) << answer;
        EXPECT_EQ(answer.value, profile_json("bob"));
        EXPECT_FALSE(fs::exists(config_dir() / "profile.json"));
        const auto config = json::parse(read_text(config_dir() / "local_store_config.json"));
        // The override goes from Stores/bob to Stores. Repeating the migration after a crash must
        // not strip a second folder level.
        EXPECT_EQ(config["storage_dir_override"], override_parent().string());
      });
}

TEST_F(CrashInjection, ImportAddsTheVaultWholeOrNotAtAll) {
  const auto exported = [&] { return scratch_dir() / "one.vault"; };
  crash_at_every_step(
      [&] {
        prepare_alice();
        ASSERT_TRUE(call("export_vault_file", {{"id", first_}, {"destPath", exported().string()}}).ok);
      },
      [&] { (void)call("import_vault_file", {{"srcPath", exported().string()}}); },
      [&] {
        const auto listed = call("list_local_vaults").value;
        // Both bounds are assertions because the lines below index into the list.
        ASSERT_GE(listed.size(), 2u);
        ASSERT_LE(listed.size(), 3u);
        EXPECT_EQ(listed[0]["title_encrypted"], "one@old");
        EXPECT_EQ(listed[1]["title_encrypted"], "two@old");
        EXPECT_EQ(call("get_local_vault_blob", {{"id", first_}}).value, json({1, 2, 3}));
        if (listed.size() == 3) {
          // The copy carries the title of the exported vault, and new entries go to the end of the
          // list.
          EXPECT_EQ(listed[2]["title_encrypted"], "one@old");
          EXPECT_EQ(call("verify_local_vault_integrity", {{"id", listed[2]["id"]}}).value, "ok");
          // The blob comes after the entry; it may be missing, never partial.
          const auto blob = call("get_local_vault_blob", {{"id", listed[2]["id"]}});
          if (blob.ok) {
            EXPECT_EQ(blob.value, json({1, 2, 3}));
          }
        }
      });
}

}  // namespace
}  // namespace qls::local_store
