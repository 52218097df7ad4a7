/*
 * Runs the command-line tool as a child process and checks the JSON it prints and its exit status.
 * The tool gets the same config and data folders as the fixture's in-process commands, so a vault
 * made by one side can be read by the other. Arguments, dialog answers and file bodies reach it
 * through its command line, its standard input or a named file.
 */
#include <cstdio>
#include <sys/wait.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store_test_support.hpp"

namespace qls::local_store {
namespace {

using testing::json;

struct ToolRun {
  int status = -1;
  std::string output;
};

class CommandTool : public testing::StoreTest {
 protected:
  // Runs the tool on this test's folders; `input` goes to its standard input.
  ToolRun run(const std::string& arguments, const std::string& input = "") {
    // A pipe opened for reading carries only the tool's output, so the input goes through a file.
    // It is rewritten on each run, and without input the tool meets the end of file at once.
    const auto input_file = scratch_dir() / "input";
    testing::write_text(input_file, input);
    // The shell sees `arguments` as they are, so callers quote their own JSON. Standard error is
    // dropped to keep the output parseable.
    const std::string line = std::string(QLS_COMMAND_TOOL) + " --config-dir '" + config_dir().string() +
                             "' --data-dir '" + data_dir().string() + "' " + arguments + " < '" +
                             input_file.string() + "' 2>/dev/null";
    ToolRun result;
    FILE* pipe = ::popen(line.c_str(), "r");
    char buffer[4096];
    while (const auto count = std::fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, count);
    // Valid only after the loop has read to the end, as closing earlier could cut the tool off
    // while it writes.
    result.status = WEXITSTATUS(::pclose(pipe));
    return result;
  }
};

TEST_F(CommandTool, RunsCommandsAgainstTheGivenFolders) {
  const auto created = run(R"(save_local_vault '{"titleEncrypted":"dA==","ephClassicalPublic":"Yw==",)"
                           R"("ephPqCiphertext":"cA==","wrappedDek":"dw=="}')");
  ASSERT_EQ(created.status, 0) << created.output;
  const auto id = json::parse(created.output).get<std::string>();

  const auto listed = run("list_local_vaults");
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(json::parse(listed.output)[0]["id"], id);
  EXPECT_EQ(call("list_local_vaults").value[0]["id"], id);

  // A "-" in place of the arguments makes the tool read them from standard input.
  const auto from_input = run("get_local_vault_detail -", R"({"id":")" + id + R"("})");
  EXPECT_EQ(json::parse(from_input.output)["title_encrypted"], "dA==");
}

// Status 1 means the command ran and failed, with its error text printed as a JSON string. Status
// 2 means it could not be started, because of an unknown name or unreadable arguments.
TEST_F(CommandTool, ExitStatusTellsFailuresAndUnknownCommands) {
  const auto failed = run(R"(get_local_vault_detail '{"id":"nope"}')");
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(json::parse(failed.output), "Not found: vault nope");
  EXPECT_EQ(run("no_such_command").status, 2);
  EXPECT_EQ(run("list_local_vaults 'not json'").status, 2);
}

TEST_F(CommandTool, DialogsAskOnTheTerminal) {
  const auto picked = run("pick_local_storage_dir", "/srv/vaults\n");
  EXPECT_EQ(json::parse(picked.output), "/srv/vaults");
  // An empty line counts as cancelling the dialog.
  EXPECT_TRUE(json::parse(run("pick_local_storage_dir", "\n").output).is_null());

  const auto body = scratch_dir() / "body";
  testing::write_text(body, "exported");
  const auto target = scratch_dir() / "saved.md";
  // The body file supplies the bytes, and the path typed at the prompt decides where they land.
  const auto saved = run("--body-file '" + body.string() + "' --header x-file-name=bWFwLm1k save_export_file",
                         target.string() + "\n");
  ASSERT_EQ(saved.status, 0) << saved.output;
  EXPECT_EQ(testing::read_text(target), "exported");
}

}  // namespace
}  // namespace qls::local_store
