/*
 * Pins down the store's file formats: the exact bytes it writes, the strictness of its index
 * reader and the form of its timestamps. The StoreFiles tests write through a real temporary store
 * and compare with golden files. The reading tests hand strings straight to parse_vault_index and
 * need no folder. A change of field order, spacing or error wording shows up here.
 */
#include <regex>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "local_store/record_json.hpp"
#include "local_store/store_index.hpp"
#include "local_store/timestamp.hpp"
#include "store_test_support.hpp"

namespace qls::local_store {
namespace {

using testing::read_text;
using testing::write_text;
using ::testing::HasSubstr;
using ::testing::StartsWith;

const fs::path golden_dir = QLS_GOLDEN_DIR;

class StoreFiles : public testing::StoreTest {};

// Text is compared, not parsed JSON, so indentation, field order and the end of the file all
// count.
TEST_F(StoreFiles, ProfileAndConfigurationAreWrittenPrettyInFieldOrder) {
  ASSERT_TRUE(call("save_local_profile", {{"profile", testing::profile_json("alice")}}).ok);
  EXPECT_EQ(read_text(config_dir() / "profiles" / "alice.json"), read_text(golden_dir / "profile.json"));
  EXPECT_EQ(read_text(config_dir() / "local_store_config.json"), read_text(golden_dir / "config.json"));
}

TEST_F(StoreFiles, NewFolderHasMetaAndAnEmptyUnsignedIndex) {
  ASSERT_TRUE(call("list_local_vaults").ok);
  EXPECT_EQ(read_text(user_dir() / "vaults" / "index.json"), read_text(golden_dir / "empty_index.json"));
  // An index without entries has nothing to sign, so no key file is made yet.
  EXPECT_FALSE(fs::exists(user_dir() / "index_mac_key.json"));
  // The time differs on each run, so a pattern stands in for a golden file. The match must cover
  // the whole text, and even a trailing newline would fail it.
  const std::regex meta_form(
      R"(\{\n  "schema_version": 1,\n  "last_migrated_at": "\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3}|\.\d{6}|\.\d{9})?\+00:00"\n\})");
  EXPECT_TRUE(std::regex_match(read_text(user_dir() / "meta.json"), meta_form)) << read_text(user_dir() / "meta.json");
}

TEST_F(StoreFiles, SignedIndexMatchesTheGoldenFileByteForByte) {
  ASSERT_TRUE(call("list_local_vaults").ok);
  // The key must be in place before the write. With a newly made key the MACs would differ from
  // those in the golden file.
  write_text(user_dir() / "index_mac_key.json", read_text(golden_dir / "index_mac_key.json"));
  // The golden file was written from the same entries; the colour must go.
  auto entries = parse_vault_index(read_text(golden_dir / "index.json"));
  ASSERT_TRUE(entries);
  entries.value()[0].vault_color = "#ff0000";
  // With this MAC gone, the golden bytes can only come out if write_index computes it again.
  entries.value()[1].entry_mac.reset();
  auto folder = open_active_user_folder(folders());
  ASSERT_TRUE(folder);
  ASSERT_TRUE(write_index(folder.value(), entries.value()));
  EXPECT_EQ(read_text(user_dir() / "vaults" / "index.json"), read_text(golden_dir / "index.json"));
}

// Unlike meta.json, the key file has no white space. Its 64 digits stand for 32 bytes.
TEST_F(StoreFiles, FirstSignedWriteMakesACompactKeyOf64LowerHexDigits) {
  create_vault("dGl0bGU=");
  const std::regex key_form(R"(\{"mac_key":"[0-9a-f]{64}"\})");
  EXPECT_TRUE(std::regex_match(read_text(user_dir() / "index_mac_key.json"), key_form));
}

struct ReadCase {
  const char* name;
  std::string text;
  const char* error;  // beginning of the error text, or nullptr when the index reads
};

// Leaves out max_versions, so that each case can add a good value, a bad one or none.
const std::string entry_fields =
    R"("id":"v","title_encrypted":"t","eph_classical_public":"c","eph_pq_ciphertext":"p","wrapped_dek":"w",)"
    R"("created_at":"2024-01-01T00:00:00+00:00","updated_at":"2024-01-01T00:00:00+00:00")";

// Takes the fields without their braces, so a case can append more text to them first.
std::string index_with(const std::string& entry) { return R"({"vaults":[{)" + entry + "}]}"; }

class IndexReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IndexReading, FollowsTheStrictRules) {
  const auto& given = GetParam();
  const auto read = parse_vault_index(given.text);
  if (!given.error) {
    ASSERT_TRUE(read) << read.error().text();
  } else {
    ASSERT_FALSE(read);
    // Only the beginning is compared, so a case need not spell out what follows the kind of error.
    EXPECT_THAT(read.error().text(), StartsWith(given.error));
  }
}

// Records may come as objects or as arrays, where position names the field and all 13 values must
// be there. Counts must be whole numbers that fit 32 bits: 4294967296 is one too many, and 1.0 is
// refused for its form. A mode may be absent but not null. The "title as number" entry also lacks
// fields, yet the wrong type is reported first.
INSTANTIATE_TEST_SUITE_P(
    Cases, IndexReading,
    ::testing::Values(
        ReadCase{"object", index_with(entry_fields + R"(,"max_versions":50)"), nullptr},
        ReadCase{"white space around", " \t\r\n" + index_with(entry_fields + R"(,"max_versions":50)") + "\n ", nullptr},
        ReadCase{"unknown key", index_with(entry_fields + R"(,"max_versions":50,"extra":{"a":[1]})"), nullptr},
        ReadCase{"array form",
                 R"({"vaults":[["v","t","c","p","w",null,null,"shared","standard",3,"a","b",null]]})", nullptr},
        ReadCase{"array of the index", R"([[["v","t","c","p","w",null,null,"private","standard",3,"a","b",null]]])",
                 nullptr},
        ReadCase{"missing max_versions", index_with(entry_fields), "JSON error: missing field `max_versions`"},
        ReadCase{"duplicate key", index_with(entry_fields + R"(,"max_versions":5,"id":"x")"),
                 "JSON error: duplicate field `id`"},
        ReadCase{"negative count", index_with(entry_fields + R"(,"max_versions":-1)"), "JSON error: invalid type"},
        ReadCase{"fractional count", index_with(entry_fields + R"(,"max_versions":1.0)"), "JSON error: invalid type"},
        ReadCase{"count above 32 bits", index_with(entry_fields + R"(,"max_versions":4294967296)"),
                 "JSON error: invalid type"},
        ReadCase{"title as number", R"({"vaults":[{"id":"v","title_encrypted":5}]})", "JSON error: invalid type"},
        ReadCase{"null mode", index_with(entry_fields + R"(,"max_versions":5,"vault_sharing_mode":null)"),
                 "JSON error: invalid type"},
        ReadCase{"short array", R"({"vaults":[["v","t"]]})", "JSON error: expected 13 fields"},
        ReadCase{"trailing text", index_with(entry_fields + R"(,"max_versions":5)") + "x", "JSON error: syntax error"},
        ReadCase{"not JSON", "vaults", "JSON error: syntax error"},
        ReadCase{"vaults missing", "{}", "JSON error: missing field `vaults`"},
        ReadCase{"lone surrogate", index_with(entry_fields + R"(,"max_versions":5,"vault_color":"\udc00")"),
                 "JSON error: invalid escape"},
        ReadCase{"raw control character", index_with(entry_fields + ",\"max_versions\":5,\"vault_color\":\"a\tb\""),
                 "JSON error: control character"},
        ReadCase{"bytes that are not UTF-8", index_with(entry_fields + ",\"max_versions\":5,\"vault_color\":\"\xff\""),
                 "JSON error: invalid UTF-8"},
        ReadCase{"leading zero", index_with(entry_fields + R"(,"max_versions":050)"), "JSON error: syntax error"}),
    [](const auto& info) {
      std::string name = info.param.name;
      // GoogleTest takes only letters, digits and underscores here, so "null mode" becomes
      // "null_mode". Names must stay distinct after this. The cast matters because isalnum is
      // undefined for negative char values.
      for (auto& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// Older or shorter entries without modes still read: the modes get defaults, while the optional
// colour and MAC stay unset.
TEST(IndexReadingDefaults, AbsentModesReadAsPrivateAndStandard) {
  const auto read = parse_vault_index(index_with(entry_fields + R"(,"max_versions":50)"));
  ASSERT_TRUE(read);
  EXPECT_EQ(read.value()[0].vault_sharing_mode, "private");
  EXPECT_EQ(read.value()[0].vault_encryption_mode, "standard");
  EXPECT_FALSE(read.value()[0].vault_color);
  EXPECT_FALSE(read.value()[0].entry_mac);
}

TEST(RecordReading, EscapesDecodeToUtf8) {
  const auto read = parse_vault_index(index_with(entry_fields + R"(,"max_versions":5,"vault_note_encrypted":)" +
                                                 R"("\u00e9\ud83d\ude00\n\/\"")"));
  ASSERT_TRUE(read) << read.error().text();
  EXPECT_EQ(read.value()[0].vault_note_encrypted, "\xc3\xa9\xf0\x9f\x98\x80\n/\"");
}

TEST(RecordReading, ErrorsNeverEchoTheFileText) {
  // A repeated known field is named in the error, as with `id` above, but a key or token that
  // comes from the file must not be. One text repeats an unknown key, the other has a bare word as
  // its value.
  for (const std::string text : {R"({"vaults": [{"secret-key": 1, "secret-key": 2}]})", R"({"vaults": secret})"}) {
    const auto read = parse_vault_index(text);
    ASSERT_FALSE(read);
    EXPECT_THAT(read.error().text(), ::testing::Not(HasSubstr("secret"))) << read.error().text();
  }
}

TEST(Timestamps, FractionUsesTheFewestOfThreeSixOrNineDigits) {
  using namespace std::chrono;
  const auto base = sys_days{year{2024} / March / 5} + hours{7} + minutes{8} + seconds{9};
  // The fraction grows in steps of three digits. One microsecond needs six, 120000001 nanoseconds
  // need all nine, and a zero fraction loses its point as well.
  const std::pair<nanoseconds, const char*> cases[] = {
      {nanoseconds{0}, "2024-03-05T07:08:09+00:00"},
      {milliseconds{500}, "2024-03-05T07:08:09.500+00:00"},
      {microseconds{1}, "2024-03-05T07:08:09.000001+00:00"},
      {nanoseconds{120'000'001}, "2024-03-05T07:08:09.120000001+00:00"},
  };
  for (const auto& [fraction, expected] : cases) {
    EXPECT_EQ(format_timestamp(base + fraction), expected);
  }
}

}  // namespace
}  // namespace qls::local_store
