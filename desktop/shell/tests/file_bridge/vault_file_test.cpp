/*
 * Exercises the export_vault_file and import_vault_file commands on a temporary store and pins the
 * file layout that passes between them: a four-byte length, lowest byte first, then the index
 * entry as compact JSON, then the raw blob. The round-trip tests export a vault made through
 * commands and import it again, while the refusal tests put files together by hand and compare the
 * beginning of the error text. Results are read back through commands as well as straight from
 * index.json and the blob's .md file, so a change in the answers or in the disk layout shows up
 * here.
 */
#include <cerrno>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "store_test_support.hpp"

namespace qls::local_store {
namespace {

using testing::json;
using testing::read_text;
using testing::write_text;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Builds a vault file whose length prefix matches the given header. A header of 300 bytes (0x012C)
// gets the prefix 2C 01 00 00. Cases that need a wrong length write the prefix themselves or pass
// a shortened header and append the rest.
std::string with_length(const std::string& header, const std::string& blob = "") {
  const auto length = static_cast<std::uint32_t>(header.size());
  // The braces select the initializer-list constructor, so zero bytes count as characters and the
  // prefix is four bytes long for a header of any size.
  std::string file{static_cast<char>(length & 0xFF), static_cast<char>((length >> 8) & 0xFF),
                   static_cast<char>((length >> 16) & 0xFF), static_cast<char>(length >> 24)};
  return file + header + blob;
}

// Leaves out the colour, the note, both modes and entry_mac, so a successful import of it shows
// that those fields are optional.
const std::string minimal_header =
    R"({"id":"x","title_encrypted":"dA==","eph_classical_public":"Yw==","eph_pq_ciphertext":"cA==",)"
    R"("wrapped_dek":"dw==","max_versions":5,"created_at":"a","updated_at":"b"})";

class VaultFiles : public testing::StoreTest {
 protected:
  fs::path file(const std::string& name) const { return scratch_dir() / name; }

  // Answers an empty string on success, which lets a test compare success and an exact error text
  // in the same way.
  std::string export_to(const std::string& id, const fs::path& destination) {
    const auto answer = call("export_vault_file", {{"id", id}, {"destPath", destination.string()}});
    return answer.ok ? std::string() : answer.error();
  }

  testing::CommandAnswer import_from(const fs::path& source) {
    return call("import_vault_file", {{"srcPath", source.string()}});
  }
};

TEST_F(VaultFiles, ExportThenImportGivesANewVaultWithTheSameContent) {
  const auto id = create_vault("dGl0bGU=");
  // These values differ from those of a newly created vault (50 versions, private), so the field
  // comparison below cannot pass on defaults alone.
  ASSERT_TRUE(call("update_local_vault_meta", {{"id", id}, {"vaultNoteEncrypted", "bm90ZQ=="}, {"maxVersions", 7},
                                               {"vaultSharingMode", "shared"}})
                  .ok);
  // The bytes 0 and 255 would be lost or changed if the blob were handled as zero-terminated or
  // UTF-8 text.
  ASSERT_TRUE(call("save_local_vault_blob", {{"id", id}, {"blob", {0, 1, 2, 255}}}).ok);
  ASSERT_EQ(export_to(id, file("one.vault")), "");

  const auto imported = import_from(file("one.vault"));
  ASSERT_TRUE(imported.ok) << imported;
  const auto new_id = imported.value.get<std::string>();
  EXPECT_NE(new_id, id);

  const auto original = call("get_local_vault_detail", {{"id", id}}).value;
  const auto copy = call("get_local_vault_detail", {{"id", new_id}}).value;
  for (const char* field : {"title_encrypted", "eph_classical_public", "eph_pq_ciphertext", "wrapped_dek",
                            "vault_note_encrypted", "vault_sharing_mode", "vault_encryption_mode", "max_versions"}) {
    EXPECT_EQ(copy[field], original[field]) << field;
  }
  // The tag covers the id, and the import gave the copy another id, so equal envelopes still have
  // different tags.
  EXPECT_NE(copy["entry_mac"], original["entry_mac"]);
  EXPECT_EQ(copy["created_at"], copy["updated_at"]);
  EXPECT_EQ(call("get_local_vault_blob", {{"id", new_id}}).value, json({0, 1, 2, 255}));
  EXPECT_EQ(call("verify_local_vault_integrity", {{"id", new_id}}).value, "ok");
}

TEST_F(VaultFiles, FileIsTheLengthTheCompactEntryAndTheBlob) {
  const auto id = create_vault("dGl0bGU=");
  ASSERT_TRUE(call("save_local_vault_blob", {{"id", id}, {"blob", {7, 8}}}).ok);
  ASSERT_EQ(export_to(id, file("one.vault")), "");
  const auto bytes = read_text(file("one.vault"));

  const auto entry = call("get_local_vault_detail", {{"id", id}}).value;
  // Spelled out by hand to pin the field order, the missing whitespace and the explicit nulls.
  // Only the id, the times and the tag come from the store, as they differ from run to run.
  const std::string header =
      R"({"id":")" + id + R"(","title_encrypted":"dGl0bGU=","eph_classical_public":"Y2xhc3M=","eph_pq_ciphertext":"cHE=",)" +
      R"("wrapped_dek":"ZGVr","vault_color":null,"vault_note_encrypted":null,"vault_sharing_mode":"private",)" +
      R"("vault_encryption_mode":"standard","max_versions":50,"created_at":")" + entry["created_at"].get<std::string>() +
      R"(","updated_at":")" + entry["updated_at"].get<std::string>() + R"(","entry_mac":")" +
      entry["entry_mac"].get<std::string>() + R"("})";
  EXPECT_EQ(bytes, with_length(header, "\x07\x08"));
}

TEST_F(VaultFiles, VaultWithoutBlobTravelsAsHeaderOnly) {
  const auto id = create_vault("dGl0bGU=");
  ASSERT_EQ(export_to(id, file("bare.vault")), "");
  const auto bytes = read_text(file("bare.vault"));
  // Decodes just the two low bytes, enough for a header below 65536 bytes: 90 01 gives 144 + 256 =
  // 400. The casts keep bytes above 127 from turning negative.
  const auto header_length = static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8;
  EXPECT_EQ(bytes.size(), 4u + header_length);

  const auto imported = import_from(file("bare.vault"));
  ASSERT_TRUE(imported.ok) << imported;
  // A vault that had no blob must not gain an empty one through the import.
  EXPECT_FALSE(fs::exists(user_dir() / "vaults" / (imported.value.get<std::string>() + ".md")));
}

TEST_F(VaultFiles, ColourInTheHeaderIsExportedAsStoredAndDroppedOnImport) {
  const auto id = create_vault("dGl0bGU=");
  auto index = json::parse(read_text(user_dir() / "vaults" / "index.json"));
  // The colour goes straight into the index file. A command that rewrites the index between this
  // edit and the export would set it back to null.
  index["vaults"][0]["vault_color"] = "#ff0000";
  write_text(user_dir() / "vaults" / "index.json", index.dump(2));
  ASSERT_EQ(export_to(id, file("old.vault")), "");
  EXPECT_THAT(read_text(file("old.vault")), HasSubstr(R"("vault_color":"#ff0000")"));
  const auto imported = import_from(file("old.vault"));
  EXPECT_TRUE(call("get_local_vault_detail", {{"id", imported.value}}).value["vault_color"].is_null());
}

TEST_F(VaultFiles, ExportRefusesUnknownVaultsAndUnsafeDestinations) {
  const auto id = create_vault("dGl0bGU=");
  EXPECT_EQ(export_to("nope", file("nope.vault")), "Not found: vault nope");
  EXPECT_FALSE(fs::exists(file("nope.vault")));
  EXPECT_EQ(export_to(id, "relative.vault"), "IO error: path must be absolute");

  // The target's text is compared at the end to show that the export did not write through the
  // link.
  const auto target = file("target.txt");
  write_text(target, "untouched");
  fs::create_symlink(target, file("link.vault"));
  fs::create_directories(file("folder.vault"));
  EXPECT_THAT(export_to(id, file("link.vault")), StartsWith("IO error: "));
  EXPECT_THAT(export_to(id, file("folder.vault")), StartsWith("IO error: "));
  EXPECT_EQ(read_text(target), "untouched");
}

TEST_F(VaultFiles, FailedExportLeavesNoPartialFile) {
  const auto id = create_vault("dGl0bGU=");
  write_text(file("one.vault"), "earlier export");
  // By the time of the write step the temporary file already exists, so the folder listing below
  // would reveal one that was left behind.
  testing::ScopedFaultSeam full_disk([](FileStep step, const fs::path&) {
    return step == FileStep::write_file ? ENOSPC : 0;
  });
  EXPECT_THAT(export_to(id, file("one.vault")), HasSubstr("No space left on device"));
  EXPECT_EQ(read_text(file("one.vault")), "earlier export");
  EXPECT_EQ(testing::folder_names(scratch_dir()), std::vector<std::string>{"one.vault"});
}

// One input for the import test. Despite the type's name it also describes files that import. The
// content is a std::string because it may hold zero bytes.
struct BadFile {
  const char* name;
  std::string content;
  const char* error;  // beginning of the answer, or nullptr when the file imports
};

class VaultFileImport : public VaultFiles, public ::testing::WithParamInterface<BadFile> {};

TEST_P(VaultFileImport, ChecksTheFileBeforeWritingAnything) {
  const auto& given = GetParam();
  // If listing creates or rewrites the index, that happens before the snapshot, and the comparison
  // at the end sees only what the import did.
  ASSERT_TRUE(call("list_local_vaults").ok);
  const auto index_before = read_text(user_dir() / "vaults" / "index.json");
  write_text(file("given.vault"), given.content);
  const auto answer = import_from(file("given.vault"));
  if (!given.error) {
    ASSERT_TRUE(answer.ok) << answer;
    return;
  }
  EXPECT_THAT(answer.error(), StartsWith(given.error));
  // Parsers tend to quote the text they stumble over. Three of the cases contain this word to show
  // that file content does not reach the error message.
  EXPECT_THAT(answer.error(), Not(HasSubstr("secret")));
  EXPECT_EQ(read_text(user_dir() / "vaults" / "index.json"), index_before);
}

// The explicit sizes keep the zero bytes that would otherwise end the literals. The prefix E8 03
// claims 1000 bytes where 496 follow. In "short length" the header is cut to its first ten
// characters, {"id":"x", and the remainder counts as blob. The array form gives the values by
// position, in the order in which an export writes the fields.
INSTANTIATE_TEST_SUITE_P(
    Cases, VaultFileImport,
    ::testing::Values(
        BadFile{"three bytes", std::string("\x01\x00\x00", 3), "IO error: file too small"},
        BadFile{"length beyond the end", std::string("\xe8\x03\x00\x00", 4) + std::string(496, 'a'),
                "IO error: truncated file"},
        BadFile{"blanks after the header", with_length(minimal_header + " \n\t"), nullptr},
        BadFile{"other text after the header", with_length(minimal_header + " x"), "JSON error: "},
        BadFile{"short length", with_length(minimal_header.substr(0, 10)) + minimal_header.substr(10) + "secret",
                "JSON error: "},
        BadFile{"not JSON", with_length("secret words"), "JSON error: "},
        BadFile{"no max_versions",
                with_length(R"({"id":"x","title_encrypted":"t","eph_classical_public":"c","eph_pq_ciphertext":"p",)"
                            R"("wrapped_dek":"w","created_at":"a","updated_at":"b"})"),
                "JSON error: missing field `max_versions`"},
        BadFile{"duplicate unknown key", with_length(R"({"secret":1,"secret":2})"), "JSON error: duplicate key"},
        BadFile{"array form", with_length(R"(["x","t","c","p","w",null,null,"shared","standard",3,"a","b",null])"),
                nullptr}),
    [](const auto& info) {
      // GoogleTest allows only letters, digits and underscores here, so "not JSON" becomes
      // not_JSON. Names must still differ from each other after the replacement.
      std::string name = info.param.name;
      for (auto& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// The missing modes become private and standard, while the 5 from the header is kept and not
// replaced by the 50 of a newly created vault.
TEST_F(VaultFiles, HeaderWithoutModesImportsWithTheDefaults) {
  write_text(file("minimal.vault"), with_length(minimal_header, "blob"));
  const auto imported = import_from(file("minimal.vault"));
  ASSERT_TRUE(imported.ok) << imported;
  const auto entry = call("get_local_vault_detail", {{"id", imported.value}}).value;
  EXPECT_EQ(entry["vault_sharing_mode"], "private");
  EXPECT_EQ(entry["vault_encryption_mode"], "standard");
  EXPECT_EQ(entry["max_versions"], 5);
  EXPECT_EQ(read_text(user_dir() / "vaults" / (imported.value.get<std::string>() + ".md")), "blob");
}

TEST_F(VaultFiles, ImportReadsOnlyRegularFilesOfBoundedSize) {
  write_text(file("real.vault"), with_length(minimal_header));
  fs::create_symlink(file("real.vault"), file("link.vault"));
  // Opening a pipe for reading normally blocks until a writer comes, so an import that did this
  // would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo(file("pipe.vault").c_str(), 0600), 0);
  {
    // A sparse file over the limit costs no disk space.
    write_text(file("huge.vault"), "");
    fs::resize_file(file("huge.vault"), 300ull * 1024 * 1024);
  }
  struct Case {
    std::string path;
    const char* error;
  };
  const Case cases[] = {
      {"real.vault", "IO error: path must be absolute"},
      {file("link.vault").string(), "IO error: "},
      {file("pipe.vault").string(), "IO error: "},
      {"/dev/zero", "IO error: "},
      {file("huge.vault").string(), "IO error: file too large"},
      {file("missing.vault").string(), "IO error: "},
  };
  for (const auto& given : cases) {
    const auto answer = call("import_vault_file", {{"srcPath", given.path}});
    EXPECT_THAT(answer.error(), StartsWith(given.error)) << given.path;
  }
  // The link points to a file that would import, so following it would have left a vault in this
  // list.
  EXPECT_EQ(call("list_local_vaults").value, json::array());
}

}  // namespace
}  // namespace qls::local_store
