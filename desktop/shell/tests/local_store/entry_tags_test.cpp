/*
 * Checks the tag that each index entry carries and the statuses that verify_local_vault_integrity
 * derives from it. Most tests create a vault through commands, change index.json or the key file
 * behind the store's back and then ask for the status. The last test calls compute_entry_mac
 * directly and compares it with fixed values.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "local_store/entry_tags.hpp"
#include "store_test_support.hpp"

namespace qls::local_store {
namespace {

using testing::json;
using testing::read_text;
using testing::write_text;

class EntryTags : public testing::StoreTest {
 protected:
  fs::path index_file() const { return user_dir() / "vaults" / "index.json"; }
  fs::path key_file() const { return user_dir() / "index_mac_key.json"; }

  std::string verify(const std::string& id) {
    const auto answer = call("verify_local_vault_integrity", {{"id", id}});
    return answer.ok ? answer.value.get<std::string>() : answer.error();
  }

  // Changes the first entry and leaves its entry_mac as it was, so a change to a covered field no
  // longer fits the tag. Setting entry_mac itself to null gives an entry without a tag.
  void edit_index(const std::string& field, const json& value) {
    auto index = json::parse(read_text(index_file()));
    index["vaults"][0][field] = value;
    write_text(index_file(), index.dump(2));
  }
};

TEST_F(EntryTags, VerifyReportsEachStatus) {
  const auto id = create_vault("dGl0bGU=");
  EXPECT_EQ(verify(id), "ok");
  EXPECT_EQ(verify("unknown"), "not_found");
  edit_index("entry_mac", nullptr);
  EXPECT_EQ(verify(id), "missing_mac");
}

TEST_F(EntryTags, OnlyTheIdAndEnvelopeAreCovered) {
  const auto id = create_vault("dGl0bGU=");
  for (const auto& [field, value] : std::vector<std::pair<std::string, json>>{
           {"vault_note_encrypted", "bm90ZQ=="}, {"max_versions", 3}, {"updated_at", "2001-01-01T00:00:00+00:00"}}) {
    edit_index(field, value);
    EXPECT_EQ(verify(id), "ok") << field;
  }
  for (const char* field : {"title_encrypted", "eph_classical_public", "eph_pq_ciphertext", "wrapped_dek"}) {
    // Restored after each round. Otherwise the first change would keep the status at tampered and
    // hide a later field that is not covered.
    const auto saved = read_text(index_file());
    edit_index(field, "Y2hhbmdlZA==");
    EXPECT_EQ(verify(id), "tampered") << field;
    write_text(index_file(), saved);
  }
}

TEST_F(EntryTags, AnyIndexWriteSignsAgain) {
  const auto id = create_vault("dGl0bGU=");
  edit_index("wrapped_dek", "ZWRpdGVk");
  edit_index("vault_color", "#123456");
  ASSERT_EQ(verify(id), "tampered");
  // Saving a blob rewrites the index and computes the tag from the entry as it now stands, edited
  // key included. An edit can therefore be noticed only until the next write.
  ASSERT_TRUE(call("save_local_vault_blob", {{"id", id}, {"blob", {1}}}).ok);
  EXPECT_EQ(verify(id), "ok");
  EXPECT_TRUE(json::parse(read_text(index_file()))["vaults"][0]["vault_color"].is_null());
}

TEST_F(EntryTags, StoredKeyFormsAreAcceptedOrRefused) {
  const auto id = create_vault("dGl0bGU=");
  const std::string upper(64, 'A');
  struct Case {
    std::string key_file;
    bool accepted;
  };
  // Uppercase digits are accepted. A key of 63 digits leaves half a byte over, and "0g" has a
  // character outside the hex range.
  const Case cases[] = {
      {R"({"mac_key":")" + upper + R"("})", true},
      {R"({"mac_key":""})", true},
      {R"({"mac_key":")" + std::string(63, 'a') + R"("})", false},
      {R"({"mac_key":"0g"})", false},
  };
  for (const auto& given : cases) {
    write_text(key_file(), given.key_file);
    const auto saved = call("save_local_vault_blob", {{"id", id}, {"blob", {1}}});
    if (given.accepted) {
      EXPECT_TRUE(saved.ok) << given.key_file;
      EXPECT_EQ(verify(id), "ok") << given.key_file;
    } else {
      EXPECT_EQ(saved.error(), "Not found: bad mac key hex") << given.key_file;
      EXPECT_EQ(verify(id), "Not found: bad mac key hex") << given.key_file;
    }
  }
  // Without the mac_key field the file fails as JSON, not as bad hex.
  write_text(key_file(), R"({"key": "00"})");
  EXPECT_THAT(verify(id), ::testing::StartsWith("JSON error: "));
}

// Verifying is enough to create a new key, under which the old tag cannot match. The status
// tampered is thus no proof that the entry was edited.
TEST_F(EntryTags, LostKeyIsMadeAgainAndOldTagsReadTampered) {
  const auto id = create_vault("dGl0bGU=");
  fs::remove(key_file());
  EXPECT_EQ(verify(id), "tampered");
  EXPECT_TRUE(fs::exists(key_file()));
}

TEST(EntryMac, IsHmacSha256OfTheJoinedFieldsInBase64) {
  // Reference value from an independent HMAC-SHA256 over "id|t|c|p|w" with the key "key".
  LocalVaultMeta entry;
  entry.id = "id";
  entry.title_encrypted = "t";
  entry.eph_classical_public = "c";
  entry.eph_pq_ciphertext = "p";
  entry.wrapped_dek = "w";
  EXPECT_EQ(compute_entry_mac({'k', 'e', 'y'}, entry), "aqeAzSfAALORC/jGVtoU3GwJ34SImj8HG+uMLxfCAIE=");
  // An empty key is a key of no bytes, not "no key".
  EXPECT_EQ(compute_entry_mac({}, entry), "OVuZBcEcWmF7XJk1LL/CxsqPoyH4zW60BawCrm84eDQ=");
}

}  // namespace
}  // namespace qls::local_store
