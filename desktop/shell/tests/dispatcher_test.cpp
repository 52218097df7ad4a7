/*
 * Checks the command layer from name to answer: match_command turns a name into a command,
 * dispatch_command reads its arguments and answers through the responder, and the record readers
 * and answer_json convert between JSON and the store's types. Most dispatch tests build a request
 * with make_call, dispatch it and then wait for the answer. A false result from dispatch_command
 * means the name is unknown, whereas bad arguments still count as handled and produce a failure
 * answer.
 */
#include "dispatcher.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "command_args.hpp"
#include "command_test_support.hpp"
#include "dispatcher_answers.hpp"

namespace qls::shell {
namespace {

using testing::make_call;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using json = nlohmann::json;

// The names exactly as the page sends them. A new command needs an entry here and a new total in
// the test below.
constexpr std::string_view all_commands[] = {
    "sso_prepare",           "sso_wait",
    "sso_cancel",            "set_active_user",
    "get_local_profile",     "save_local_profile",
    "list_local_profiles",   "delete_local_profile",
    "apply_local_password_rotation", "list_local_vaults",
    "save_local_vault",      "get_local_vault_detail",
    "update_local_vault_meta", "delete_local_vault",
    "get_local_vault_blob",  "save_local_vault_blob",
    "verify_local_vault_integrity", "get_local_storage_summary",
    "get_local_storage_dir", "set_local_storage_dir",
    "reset_local_storage_dir", "pick_local_storage_dir",
    "export_vault_file",     "import_vault_file",
    "save_export_file",      "is_wsl_environment",
};

TEST(MatchCommand, KnowsExactlyTheTwentySixNames) {
  // Collecting the results in a set shows that the names lead to different commands: if two names
  // gave the same one, the size would fall below 26.
  std::set<Command> seen;
  for (auto name : all_commands) {
    const auto command = match_command(name);
    ASSERT_TRUE(command) << name;
    seen.insert(*command);
  }
  EXPECT_EQ(seen.size(), 26u);
}

TEST(MatchCommand, NearMissesAreNotCommands) {
  // Matching is exact: other letter case, a blank or newline at either end, one letter more or
  // less, the empty name and a plugin command must all be refused.
  for (std::string_view name : {"IS_WSL_ENVIRONMENT", "List_local_vaults", "list_local_vaults ", " sso_wait",
                                "sso_waits", "sso_wai", "", "plugin:shell|open", "is_wsl_environment\n",
                                "apply_local_password_rotations"}) {
    EXPECT_FALSE(match_command(name)) << '"' << name << '"';
  }
}

TEST(DispatchCommand, UnknownNamesAreNotHandledAndLeaveTheResponderAlone) {
  auto call = make_call("List_Local_Vaults");
  EXPECT_FALSE(dispatch_command(call.request));
  // The responder has to stay unused, because the caller still needs it to report the unknown name
  // itself.
  EXPECT_FALSE(call.request.responder.answered());
}

TEST(DispatchCommand, WslEnvironmentIsAlwaysFalse) {
  // An empty object, an unexpected key and a raw byte body all give the same answer, so this
  // command must not refuse a body it has no use for.
  for (fw::RequestBody body : {fw::RequestBody(json::object()), fw::RequestBody(json{{"x", 1}}),
                               fw::RequestBody(fw::Bytes{1, 2, 3})}) {
    auto call = make_call("is_wsl_environment", body);
    ASSERT_TRUE(dispatch_command(call.request));
    const auto answer = call.wait();
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->ok);
    EXPECT_EQ(answer->json_text, "false");
  }
}

// One bad call: the command, its arguments and the key that the failure text has to mention.
struct ArgumentCase {
  const char* label;
  const char* command;
  json arguments;
  const char* key;  // the key the failure must name
};

class ArgumentErrors : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ArgumentErrors, FailWithAStringNamingTheCommandAndKey) {
  const auto& c = GetParam();
  auto call = make_call(c.command, c.arguments);
  // True even though the arguments are wrong: the command was recognised, and the problem is
  // reported in the answer.
  ASSERT_TRUE(dispatch_command(call.request));
  const auto answer = call.wait();
  ASSERT_TRUE(answer) << c.label;
  EXPECT_FALSE(answer->ok);
  // The failure is itself a JSON string, so it is parsed before its text is searched.
  const auto text = json::parse(answer->json_text);
  ASSERT_TRUE(text.is_string());
  // The backticks are part of the expected text, so a key that merely occurs inside a longer word
  // does not pass.
  EXPECT_THAT(text.get<std::string>(), HasSubstr("`" + std::string(c.key) + "`")) << c.label;
  EXPECT_THAT(text.get<std::string>(), HasSubstr(c.command)) << c.label;
}

// A complete profile that the cases below copy and damage. Its fields use snake_case, while the
// top-level command arguments use camelCase.
const json valid_profile = {
    {"username", "ada"},          {"argon2_salt", "c2FsdA=="},
    {"argon2_params", {{"m_cost", 65536}, {"t_cost", 3}, {"p_cost", 4}}},
    {"classical_public_key", "a"}, {"pq_public_key", "b"},
    {"classical_priv_encrypted", "c"}, {"pq_priv_encrypted", "d"},
    {"key_version", 1},           {"created_at", "2024-01-01T00:00:00+00:00"}};

// Takes its object by value, so the shared profile keeps the key that is erased here.
json without(json object, const char* key) {
  object.erase(key);
  return object;
}

// The numeric cases sit just past what is allowed: 4294967296 is one more than 32 bits can hold,
// and 256 is one more than a byte. With several problems at once, the key named shows the reading
// order: the "rotation profile read first" case lacks newProfile and also has a wrong
// updatedVaults, yet newProfile must be named. A fault inside a profile is reported under the
// outer key "profile", not under the missing field.
INSTANTIATE_TEST_SUITE_P(
    Table, ArgumentErrors,
    ::testing::Values(
        ArgumentCase{"snake_case keys", "save_local_vault",
                     {{"title_encrypted", "t"}, {"eph_classical_public", "e"}, {"eph_pq_ciphertext", "p"},
                      {"wrapped_dek", "w"}},
                     "titleEncrypted"},
        ArgumentCase{"second key missing", "save_local_vault", {{"titleEncrypted", "t"}}, "ephClassicalPublic"},
        ArgumentCase{"negative count", "update_local_vault_meta", {{"id", "v"}, {"maxVersions", -1}}, "maxVersions"},
        ArgumentCase{"fractional count", "update_local_vault_meta", {{"id", "v"}, {"maxVersions", 1.5}},
                     "maxVersions"},
        ArgumentCase{"count above 32 bits", "update_local_vault_meta",
                     {{"id", "v"}, {"maxVersions", 4294967296ULL}}, "maxVersions"},
        ArgumentCase{"count as text", "update_local_vault_meta", {{"id", "v"}, {"maxVersions", "5"}}, "maxVersions"},
        ArgumentCase{"optional text as number", "update_local_vault_meta", {{"id", "v"}, {"vaultNoteEncrypted", 3}},
                     "vaultNoteEncrypted"},
        ArgumentCase{"null id", "update_local_vault_meta", {{"id", nullptr}}, "id"},
        ArgumentCase{"byte 256", "save_local_vault_blob", {{"id", "v"}, {"blob", {0, 255, 256}}}, "blob"},
        ArgumentCase{"negative byte", "save_local_vault_blob", {{"id", "v"}, {"blob", {-1}}}, "blob"},
        ArgumentCase{"Base64 blob", "save_local_vault_blob", {{"id", "v"}, {"blob", "AAEC"}}, "blob"},
        ArgumentCase{"port 70000", "sso_cancel", {{"port", 70000}}, "port"},
        ArgumentCase{"port as text", "sso_cancel", {{"port", "8080"}}, "port"},
        ArgumentCase{"id as number", "get_local_vault_detail", {{"id", 7}}, "id"},
        ArgumentCase{"profile missing a field", "save_local_profile",
                     {{"profile", without(valid_profile, "key_version")}}, "profile"},
        ArgumentCase{"profile with camelCase fields", "save_local_profile",
                     {{"profile", {{"userName", "ada"}}}}, "profile"},
        ArgumentCase{"rotation list not a list", "apply_local_password_rotation",
                     {{"newProfile", valid_profile}, {"updatedVaults", {{"id", "v"}}}}, "updatedVaults"},
        ArgumentCase{"rotation profile read first", "apply_local_password_rotation", {{"updatedVaults", 1}},
                     "newProfile"},
        ArgumentCase{"start address missing", "sso_prepare", json::object(), "startUrl"},
        ArgumentCase{"wait port missing", "sso_wait", json::object(), "port"},
        ArgumentCase{"arguments not an object", "delete_local_vault", json::array({"v"}), "id"}),
    [](const auto& info) {
      std::string name = info.param.label;
      // Test names may hold only letters, digits and underscores, so "byte 256" becomes
      // "byte_256". Labels must still differ after this change.
      for (auto& c : name) if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST(DispatchCommand, SignInCancelAnswersNullForAnyPortInRange) {
  // 0 and 65535 are the ends of the 16-bit range. Cancelling succeeds with null although no
  // sign-in was started here.
  for (int port : {0, 1, 49152, 65535}) {
    auto call = make_call("sso_cancel", json{{"port", port}});
    ASSERT_TRUE(dispatch_command(call.request));
    const auto answer = call.wait();
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->ok);
    EXPECT_EQ(answer->json_text, "null");
  }
}

TEST(DispatchCommand, SignInWaitAnswersLaterFromTheTaskRuntime) {
  auto call = make_call("sso_wait", json{{"port", 1}});
  ASSERT_TRUE(dispatch_command(call.request));
  // The answer may arrive after dispatch_command has returned, so this waits for up to five
  // seconds instead of reading it at once.
  const auto answer = call.wait();
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->ok);  // nothing was prepared on that port
  EXPECT_TRUE(json::parse(answer->json_text).is_string());
}

TEST(VaultMetaUpdate, AbsentAndNullFieldsStayAbsent) {
  // Puts the three situations side by side: a key set to null, a key with a value and keys left
  // out. Null and left out must read the same.
  const json arguments = {{"id", "v"}, {"vaultColor", nullptr}, {"maxVersions", 0}, {"wrappedDek", "w"}};
  const auto update = read_vault_meta_update(fw::ArgumentReader("update_local_vault_meta", arguments));
  EXPECT_FALSE(update.vault_color);
  EXPECT_FALSE(update.vault_note_encrypted);
  EXPECT_FALSE(update.vault_sharing_mode);
  EXPECT_FALSE(update.vault_encryption_mode);
  // Zero is a given value and not an absent one; an empty optional would not compare equal to 0u.
  EXPECT_EQ(update.max_versions, 0u);
  EXPECT_FALSE(update.title_encrypted);
  EXPECT_FALSE(update.eph_classical_public);
  EXPECT_FALSE(update.eph_pq_ciphertext);
  EXPECT_EQ(update.wrapped_dek, "w");

  const auto id_only = read_vault_meta_update(fw::ArgumentReader("update_local_vault_meta", json{{"id", "v"}}));
  EXPECT_FALSE(id_only.max_versions || id_only.vault_color || id_only.wrapped_dek || id_only.title_encrypted);
}

TEST(RecordArguments, ProfileReadsFromObjectOrArrayAndIgnoresUnknownKeys) {
  auto with_extra = valid_profile;
  with_extra["unknown"] = true;
  const auto from_object = read_local_profile(with_extra);
  EXPECT_EQ(from_object.username, "ada");
  EXPECT_EQ(from_object.argon2_params.m_cost, 65536u);
  EXPECT_EQ(from_object.key_version, 1u);

  // The array form has no keys, so position decides: the values follow the field order of the
  // profile, and the nested list is m_cost, t_cost, p_cost.
  const json as_array = {"ada", "c2FsdA==", {65536, 3, 4}, "a", "b", "c", "d", 1, "2024-01-01T00:00:00+00:00"};
  const auto from_array = read_local_profile(as_array);
  EXPECT_EQ(from_array.created_at, from_object.created_at);
  EXPECT_EQ(from_array.argon2_params.p_cost, 4u);

  // An array that is too short is refused instead of being filled up with defaults.
  EXPECT_THROW(read_local_profile(json::array({"ada"})), fw::ValueError);
  auto bad_cost = valid_profile;
  bad_cost["argon2_params"]["t_cost"] = -3;
  EXPECT_THROW(read_local_profile(bad_cost), fw::ValueError);
}

TEST(RecordArguments, RotatedEntryNoteIsOptional) {
  const auto entries = read_rotated_vault_entries(
      json::array({{{"id", "a"}, {"title_encrypted", "t"}},
                   {{"id", "b"}, {"title_encrypted", "u"}, {"vault_note_encrypted", "n"}}}));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_FALSE(entries[0].vault_note_encrypted);
  EXPECT_EQ(entries[1].vault_note_encrypted, "n");
  // Only the note may be left out; an entry without title_encrypted makes the whole list fail.
  EXPECT_THROW(read_rotated_vault_entries(json::array({{{"id", "a"}}})), fw::ValueError);
}

TEST(Answers, RecordsKeepFieldOrderAndWriteAbsentValuesAsNull) {
  // Only two fields are set, so "private" and "standard" in the expected text come from the
  // record's own defaults. Empty strings stay "", and only absent optionals become null.
  local_store::LocalVaultMeta meta;
  meta.id = "v";
  meta.max_versions = 50;
  // Compares the whole text, because parsing it first would hide a change in field order.
  EXPECT_EQ(answer_json(meta).dump(),
            R"({"id":"v","title_encrypted":"","eph_classical_public":"","eph_pq_ciphertext":"","wrapped_dek":"",)"
            R"("vault_color":null,"vault_note_encrypted":null,"vault_sharing_mode":"private",)"
            R"("vault_encryption_mode":"standard","max_versions":50,"created_at":"","updated_at":"","entry_mac":null})");
  // Bytes are written as a list of numbers, not as Base64 text.
  EXPECT_EQ(answer_json(std::vector<std::uint8_t>{0, 255}).dump(), "[0,255]");
  EXPECT_EQ(answer_json(std::optional<std::string>{}).dump(), "null");
  EXPECT_EQ(answer_json(local_store::IntegrityStatus::missing_mac).dump(), R"("missing_mac")");
}

}  // namespace
}  // namespace qls::shell
