/*
 * Drives the local store's commands by name through call() and checks both the answers and the
 * bytes left in the user folder. The fixture adds the paths of the vaults folder and its
 * index.json, a lookup of one entry, and a way to alter the index behind the store's back. Entries
 * live in index.json, while blobs lie beside it as files named after the vault id. Several failure
 * tests take a snapshot of the files, run commands meant to fail, and then require the same bytes.
 */
#include <cerrno>
#include <regex>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store_test_support.hpp"

namespace qls::local_store {
namespace {

using testing::folder_names;
using testing::json;
using testing::read_text;
using testing::write_text;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

class VaultCommands : public testing::StoreTest {
 protected:
  fs::path vaults() const { return user_dir() / "vaults"; }
  fs::path index_file() const { return vaults() / "index.json"; }

  // Fetches one entry through the detail command. The check is an EXPECT, since gtest's ASSERT
  // macros return without a value and do not compile in a function that returns one.
  json entry(const std::string& id) {
    const auto answer = call("get_local_vault_detail", {{"id", id}});
    EXPECT_TRUE(answer.ok) << answer;
    return answer.value;
  }

  // Sets a field of an entry by hand, as an older store or a person might.
  void edit_index(const std::string& id, const std::string& field, const json& value) {
    // Works on the file directly, so no command gets to set updated_at or entry_mac on the way. An
    // id that matches no entry changes no value, though the file is still written again.
    auto index = json::parse(read_text(index_file()));
    for (auto& stored : index["vaults"]) {
      if (stored["id"] == id) stored[field] = value;
    }
    write_text(index_file(), index.dump(2));
  }
};

TEST_F(VaultCommands, NewVaultHasTheDefaultsAndNoBlob) {
  const auto id = create_vault("dGl0bGU=");
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));

  const auto listed = call("list_local_vaults");
  ASSERT_TRUE(listed.ok);
  ASSERT_EQ(listed.value.size(), 1u);
  const auto& meta = listed.value[0];
  EXPECT_EQ(meta["id"], id);
  EXPECT_EQ(meta["title_encrypted"], "dGl0bGU=");
  EXPECT_EQ(meta["vault_sharing_mode"], "private");
  EXPECT_EQ(meta["vault_encryption_mode"], "standard");
  EXPECT_EQ(meta["max_versions"], 50);
  EXPECT_EQ(meta["created_at"], meta["updated_at"]);
  EXPECT_TRUE(meta["vault_color"].is_null());
  EXPECT_EQ(meta["entry_mac"].get<std::string>().size(), 44u);

  const auto blob = call("get_local_vault_blob", {{"id", id}});
  EXPECT_EQ(blob.error(), "Not found: blob for vault " + id);
}

TEST_F(VaultCommands, BlobsRoundTripIncludingTheEmptyOne) {
  const auto id = create_vault("dGl0bGU=");
  ASSERT_TRUE(call("save_local_vault_blob", {{"id", id}, {"blob", {0, 127, 255}}}).ok);
  EXPECT_EQ(call("get_local_vault_blob", {{"id", id}}).value, json({0, 127, 255}));
  // The explicit length is needed because the first byte is zero: built from the bare literal, the
  // string would end up empty.
  EXPECT_EQ(read_text(vaults() / (id + ".md")), std::string("\x00\x7f\xff", 3));

  ASSERT_TRUE(call("save_local_vault_blob", {{"id", id}, {"blob", json::array()}}).ok);
  EXPECT_EQ(call("get_local_vault_blob", {{"id", id}}).value, json::array());
  EXPECT_EQ(fs::file_size(vaults() / (id + ".md")), 0u);
  const auto summary = call("get_local_storage_summary").value;
  // An empty blob is a real file that reads back as an empty array, yet the summary counts it as
  // no version. So version_count cannot tell an empty blob from one that was not saved.
  EXPECT_EQ(summary["vaults"][0]["version_count"], 0);
  EXPECT_EQ(summary["vaults"][0]["total_bytes"], 0);
}

TEST_F(VaultCommands, BlobWriteMovesUpdatedAtAndNeverCreatedAt) {
  const auto id = create_vault("dGl0bGU=");
  edit_index(id, "updated_at", "2000-01-01T00:00:00+00:00");
  edit_index(id, "created_at", "1999-01-01T00:00:00+00:00");
  ASSERT_TRUE(call("save_local_vault_blob", {{"id", id}, {"blob", {1}}}).ok);
  const auto meta = entry(id);
  EXPECT_NE(meta["updated_at"], "2000-01-01T00:00:00+00:00");
  EXPECT_EQ(meta["created_at"], "1999-01-01T00:00:00+00:00");
}

TEST_F(VaultCommands, BlobForAnIdWithoutEntryIsKeptAndTheIndexRewrittenUnchanged) {
  const auto id = create_vault("dGl0bGU=");
  const auto before = read_text(index_file());
  // Saving needs no entry: the blob can be read back by its id while the list still shows one
  // vault. An id that would leave the folder is refused instead, as a later test shows.
  EXPECT_TRUE(call("save_local_vault_blob", {{"id", "loose"}, {"blob", {9}}}).ok);
  EXPECT_EQ(read_text(vaults() / "loose.md"), "\x09");
  EXPECT_EQ(read_text(index_file()), before);
  EXPECT_EQ(call("list_local_vaults").value.size(), 1u);
  EXPECT_EQ(call("get_local_vault_blob", {{"id", "loose"}}).value, json({9}));
  (void)id;
}

TEST_F(VaultCommands, OlderBinBlobIsReadThenReplacedByTheNextWrite) {
  const auto id = create_vault("dGl0bGU=");
  write_text(vaults() / (id + ".bin"), "old");
  // The numbers are the ASCII codes of the three letters: 111, 108 and 100 spell old. With no .md
  // file present the read falls back to .bin; the save below writes 110, the letter n, to .md and
  // removes the .bin.
  EXPECT_EQ(call("get_local_vault_blob", {{"id", id}}).value, json({111, 108, 100}));
  ASSERT_TRUE(call("save_local_vault_blob", {{"id", id}, {"blob", {110}}}).ok);
  EXPECT_FALSE(fs::exists(vaults() / (id + ".bin")));
  EXPECT_EQ(read_text(vaults() / (id + ".md")), "n");
}

TEST_F(VaultCommands, UpdateFollowsItsFieldRules) {
  const auto id = create_vault("dGl0bGU=");
  const std::string old_time = "2000-01-01T00:00:00+00:00";
  struct Case {
    json update;
    const char* field;
    json stored;
    bool moves_updated_at;
  };
  // The rows run in order against one vault, and one leans on the row before: the null note must
  // leave the stored note in place, which shows only because the previous row set it. A
  // maxVersions of 0 is raised to 1, a vaultColor is accepted but not stored, and of the fields
  // listed only titleEncrypted and wrappedDek move updated_at.
  const Case cases[] = {
      {{{"maxVersions", 0}}, "max_versions", 1, false},
      {{{"maxVersions", 9}}, "max_versions", 9, false},
      {{{"vaultNoteEncrypted", "bm90ZQ=="}}, "vault_note_encrypted", "bm90ZQ==", false},
      {{{"vaultNoteEncrypted", nullptr}}, "vault_note_encrypted", "bm90ZQ==", false},
      {{{"vaultSharingMode", "published"}}, "vault_sharing_mode", "published", false},
      {{{"vaultEncryptionMode", "re-encrypted"}}, "vault_encryption_mode", "re-encrypted", false},
      {{{"ephClassicalPublic", "bmV3"}}, "eph_classical_public", "bmV3", false},
      {{{"ephPqCiphertext", "bmV3"}}, "eph_pq_ciphertext", "bmV3", false},
      {{{"vaultColor", "#ff0000"}}, "vault_color", nullptr, false},
      {{{"titleEncrypted", "bmV3VGl0bGU="}}, "title_encrypted", "bmV3VGl0bGU=", true},
      {{{"wrappedDek", "bmV3RGVr"}}, "wrapped_dek", "bmV3RGVr", true},
  };
  for (const auto& given : cases) {
    // Resetting the stamp for each row keeps a move caused by one row from being credited to the
    // next.
    edit_index(id, "updated_at", old_time);
    auto arguments = given.update;
    arguments["id"] = id;
    ASSERT_TRUE(call("update_local_vault_meta", arguments).ok) << arguments;
    const auto meta = entry(id);
    EXPECT_EQ(meta[given.field], given.stored) << arguments;
    EXPECT_EQ(meta["updated_at"] != old_time, given.moves_updated_at) << arguments;
    EXPECT_TRUE(meta["vault_color"].is_null());
  }
}

TEST_F(VaultCommands, UnknownVaultsAreNotFoundWithoutWriting) {
  create_vault("dGl0bGU=");
  const auto before = read_text(index_file());
  EXPECT_EQ(call("update_local_vault_meta", {{"id", "nope"}, {"maxVersions", 3}}).error(), "Not found: vault nope");
  EXPECT_EQ(call("get_local_vault_detail", {{"id", "nope"}}).error(), "Not found: vault nope");
  EXPECT_EQ(read_text(index_file()), before);
  // Deleting an unknown id succeeds, unlike reading or updating it, so a delete can be repeated.
  // The byte comparison above comes before this call; for the delete only the number of entries is
  // checked.
  EXPECT_TRUE(call("delete_local_vault", {{"id", "nope"}}).ok);
  EXPECT_EQ(call("list_local_vaults").value.size(), 1u);
}

TEST_F(VaultCommands, DeleteRemovesTheEntryAndBothBlobs) {
  const auto kept = create_vault("a2VwdA==");
  const auto gone = create_vault("Z29uZQ==");
  ASSERT_TRUE(call("save_local_vault_blob", {{"id", gone}, {"blob", {1}}}).ok);
  // The old file has to be planted after the save, because a save removes the .bin of its id and
  // the delete would then have only one file to take away.
  write_text(vaults() / (gone + ".bin"), "old");
  ASSERT_TRUE(call("delete_local_vault", {{"id", gone}}).ok);
  const auto listed = call("list_local_vaults").value;
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["id"], kept);
  EXPECT_FALSE(fs::exists(vaults() / (gone + ".md")));
  EXPECT_FALSE(fs::exists(vaults() / (gone + ".bin")));
}

TEST_F(VaultCommands, IdsThatWouldLeaveTheFolderTouchNoFile) {
  const auto id = create_vault("dGl0bGU=");
  const auto index_before = read_text(index_file());
  // Files an escaping id would reach from P/vaults.
  write_text(user_dir() / "victim.md", "keep");
  write_text(user_dir() / "victim.bin", "keep");
  // Joined to the vaults folder with .md or .bin added, ../victim would hit the two files above,
  // and a/../../victim reduces to the same path. The last id holds a zero byte and needs an
  // explicit length, or it would shrink to the plain name x. Here even delete fails, while for an
  // ordinary unknown id it succeeds.
  for (const std::string& bad : std::vector<std::string>{"../victim", "..", ".", "", "a/../../victim", "..\\victim",
                                                        std::string("x\0y", 3)}) {
    EXPECT_EQ(call("get_local_vault_blob", {{"id", bad}}).error(), "Not found: blob for vault " + bad);
    EXPECT_EQ(call("save_local_vault_blob", {{"id", bad}, {"blob", {1}}}).error(), "Not found: vault " + bad);
    EXPECT_EQ(call("delete_local_vault", {{"id", bad}}).error(), "Not found: vault " + bad);
  }
  EXPECT_EQ(read_text(user_dir() / "victim.md"), "keep");
  EXPECT_EQ(read_text(user_dir() / "victim.bin"), "keep");
  EXPECT_EQ(read_text(index_file()), index_before);
  EXPECT_THAT(folder_names(vaults()), ElementsAre("index.json"));
  (void)id;
}

TEST_F(VaultCommands, SummaryCountsBlobsAndTheStoresOwnFiles) {
  const auto full = create_vault("ZnVsbA==");
  const auto empty = create_vault("ZW1wdHk=");
  ASSERT_TRUE(call("save_local_vault_blob", {{"id", full}, {"blob", json::array({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})}}).ok);
  write_text(user_dir() / "stray.txt", "12345");
  const auto summary = call("get_local_storage_summary").value;
  ASSERT_EQ(summary["vaults"].size(), 2u);
  EXPECT_EQ(summary["vaults"][0], json({{"id", full}, {"title_encrypted", "ZnVsbA=="}, {"version_count", 1},
                                        {"total_bytes", 10}}));
  EXPECT_EQ(summary["vaults"][1], json({{"id", empty}, {"title_encrypted", "ZW1wdHk="}, {"version_count", 0},
                                        {"total_bytes", 0}}));
  // The expected total is measured independently by walking the user folder, so it includes
  // index.json and the stray file. The blob gives 10 bytes and stray.txt 5, so a total above 15
  // shows that the store's own files are in the sum.
  std::uint64_t own_files = 0;
  for (const auto& file : fs::recursive_directory_iterator(user_dir())) {
    if (file.is_regular_file()) own_files += file.file_size();
  }
  EXPECT_EQ(summary["total_bytes"], own_files);
  EXPECT_GT(own_files, 15u);
}

TEST_F(VaultCommands, CorruptIndexFailsEveryIndexCommandAndStaysAsItWas) {
  const auto id = create_vault("dGl0bGU=");
  const std::string corrupt = R"({"vaults": [{"id": "x")";
  write_text(index_file(), corrupt);
  // The save row carries a full set of arguments, so that a missing one is not what makes it fail.
  // Comparing the file after each command catches one that replaces an unreadable index with a
  // fresh one.
  for (const auto& [command, arguments] : std::vector<std::pair<std::string, json>>{
           {"list_local_vaults", json::object()},
           {"get_local_vault_detail", {{"id", id}}},
           {"save_local_vault", {{"titleEncrypted", "t"}, {"ephClassicalPublic", "c"}, {"ephPqCiphertext", "p"},
                                 {"wrappedDek", "w"}}},
           {"update_local_vault_meta", {{"id", id}, {"maxVersions", 3}}},
           {"delete_local_vault", {{"id", id}}},
           {"verify_local_vault_integrity", {{"id", id}}},
           {"get_local_storage_summary", json::object()}}) {
    EXPECT_THAT(call(command, arguments).error(), StartsWith("JSON error: ")) << command;
    EXPECT_EQ(read_text(index_file()), corrupt) << command;
  }
}

TEST_F(VaultCommands, BrokenMetaFileFailsEveryCommandThatPreparesTheFolder) {
  // A first good call gets the folder prepared. The failures afterwards show that meta.json is
  // read again on later calls and not remembered from the first.
  ASSERT_TRUE(call("list_local_vaults").ok);
  write_text(user_dir() / "meta.json", "not json");
  EXPECT_THAT(call("list_local_vaults").error(), StartsWith("JSON error: "));
  EXPECT_THAT(call("get_local_storage_summary").error(), StartsWith("JSON error: "));
  EXPECT_EQ(read_text(user_dir() / "meta.json"), "not json");
}

TEST_F(VaultCommands, MetaSchemaZeroIsRaisedToOneAndOthersAreLeftAlone) {
  ASSERT_TRUE(call("list_local_vaults").ok);
  const std::string seven = "{\n  \"schema_version\": 7,\n  \"last_migrated_at\": \"x\"\n}";
  write_text(user_dir() / "meta.json", seven);
  ASSERT_TRUE(call("list_local_vaults").ok);
  EXPECT_EQ(read_text(user_dir() / "meta.json"), seven);

  write_text(user_dir() / "meta.json", R"({"schema_version": 0, "last_migrated_at": "x"})");
  ASSERT_TRUE(call("list_local_vaults").ok);
  const auto meta = json::parse(read_text(user_dir() / "meta.json"));
  EXPECT_EQ(meta["schema_version"], 1);
  EXPECT_NE(meta["last_migrated_at"], "x");
}

TEST_F(VaultCommands, FullDiskFailsTheWriteAndKeepsEveryFile) {
  const auto id = create_vault("dGl0bGU=");
  ASSERT_TRUE(call("save_local_vault_blob", {{"id", id}, {"blob", {1, 2}}}).ok);
  const auto index_before = read_text(index_file());
  const auto names_before = folder_names(vaults());
  // Returning ENOSPC makes the write step fail with that errno, and 0 lets other steps go on. The
  // seam is set only after the vault and its blob exist, since creating them needs working writes.
  testing::ScopedFaultSeam full_disk([](FileStep step, const fs::path&) {
    return step == FileStep::write_file ? ENOSPC : 0;
  });
  EXPECT_THAT(call("save_local_vault_blob", {{"id", id}, {"blob", {3}}}).error(),
              ::testing::AllOf(StartsWith("IO error: "), HasSubstr("No space left on device")));
  EXPECT_THAT(call("update_local_vault_meta", {{"id", id}, {"titleEncrypted", "bmV3"}}).error(),
              StartsWith("IO error: "));
  EXPECT_THAT(call("save_local_vault", {{"titleEncrypted", "t"}, {"ephClassicalPublic", "c"},
                                        {"ephPqCiphertext", "p"}, {"wrappedDek", "w"}})
                  .error(),
              StartsWith("IO error: "));
  EXPECT_EQ(read_text(index_file()), index_before);
  EXPECT_EQ(read_text(vaults() / (id + ".md")), std::string("\x01\x02", 2));
  // The same names as before mean that the failed writes left neither a new blob nor a
  // half-written helper file behind.
  EXPECT_EQ(folder_names(vaults()), names_before);
}

TEST_F(VaultCommands, ActiveNameThatBreaksTheRuleFailsEveryFolderCommand) {
  // The name is put into the config file by hand. As a folder name, .. would point to the parent,
  // so the commands must stop with an error instead of using it.
  write_text(config_dir() / "local_store_config.json", R"({"storage_dir_override": null, "active_username": ".."})");
  for (const char* command : {"list_local_vaults", "get_local_storage_summary", "get_local_profile"}) {
    EXPECT_EQ(call(command).error(), "Invalid username: ..") << command;
  }
}

}  // namespace
}  // namespace qls::local_store
