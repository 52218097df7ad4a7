/*
 * Checks how write_atomic replaces a file: it writes a temporary file beside the target, flushes
 * it and renames it over the target. A fault seam sees each file step before it is made and can
 * let it pass with 0 or fail it with an errno value, which lets the tests record the order of
 * steps and break the sequence at a chosen point.
 */
#include <cerrno>
#include <regex>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "local_store/atomic_write.hpp"
#include "store_test_support.hpp"

namespace qls::local_store {
namespace {

using testing::folder_names;
using testing::read_text;
using testing::write_text;
using ::testing::ElementsAre;

class AtomicWrite : public testing::StoreTest {};

// The pattern is that of a random (version 4) UUID. A name without an extension just gets the
// suffix. Staying in the target's folder keeps the rename within one file system.
TEST_F(AtomicWrite, TemporaryFileReplacesTheExtensionBesideTheTarget) {
  const std::string uuid = "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}";
  const std::pair<const char*, std::string> cases[] = {
      {"vaults/index.json", "vaults/index\\.tmp-" + uuid},
      {"profiles/bob", "profiles/bob\\.tmp-" + uuid},
      {"v.md", "v\\.tmp-" + uuid},
  };
  for (const auto& [target, pattern] : cases) {
    EXPECT_TRUE(std::regex_match(temporary_path_for(target).string(), std::regex(pattern))) << target;
  }
}

TEST_F(AtomicWrite, FlushesTheFileBeforeTheRenameAndTheFolderAfterIt) {
  std::vector<std::string> steps;
  const auto target = scratch_dir() / "new" / "index.json";
  {
    testing::ScopedFaultSeam record([&](FileStep step, const fs::path& path) {
      // Ten characters are exactly "index.tmp-", which cuts off the random part.
      steps.push_back(std::string(file_step_name(step)) + " " + path.filename().string().substr(0, 10));
      return 0;
    });
    ASSERT_TRUE(write_atomic(target, "{}"));
  }
  EXPECT_THAT(steps, ElementsAre("make_folder new", "create_file index.tmp-", "write_file index.tmp-",
                                 "sync_file index.tmp-", "rename index.json", "sync_folder new"));
  EXPECT_EQ(read_text(target), "{}");
}

TEST_F(AtomicWrite, AFailedStepKeepsTheOldTargetAndLeavesNoTemporaryFile) {
  const auto target = scratch_dir() / "index.json";
  // sync_folder is not in the list because it follows the rename, when the old content is already
  // gone.
  for (const auto failing : {FileStep::create_file, FileStep::write_file, FileStep::sync_file, FileStep::rename}) {
    write_text(target, "old");
    testing::ScopedFaultSeam fail([failing](FileStep step, const fs::path&) { return step == failing ? EIO : 0; });
    const auto written = write_atomic(target, "new");
    ASSERT_FALSE(written) << file_step_name(failing);
    EXPECT_THAT(written.error().text(), ::testing::StartsWith("IO error: "));
    EXPECT_EQ(read_text(target), "old") << file_step_name(failing);
    EXPECT_THAT(folder_names(scratch_dir()), ElementsAre("index.json")) << file_step_name(failing);
  }
}

}  // namespace
}  // namespace qls::local_store
