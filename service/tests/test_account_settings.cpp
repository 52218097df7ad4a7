// The account settings record over real HTTP: defaults, merging of the members sent, refusals,
// and one account's record kept apart from another's.
#include <gtest/gtest.h>

#include "service_process.h"

namespace {

// Members are built in the order declared and each uses the one above it: the account registers
// with the running service, and the client takes that account's token. Moving one up would use a
// member before it exists.
struct Fixture {
  ServiceProcess service;
  Account account = register_account(service, "ines");
  Api api{service, account.access_token};
};

// Tests compare whole records against this, so a member added to the service's answer has to be
// added here as well.
const Json kDefaults = {
    {"locale", "en"},
    {"timezone", "UTC"},
    {"date_format", "iso"},
    {"default_share_expiry_days", 7},
    {"default_map_layout", "mindmap"},
    {"default_map_theme", "system"},
    {"default_export_format", "quillmoss"},
    {"default_node_style_preset", "default"},
    {"default_include_attachments_on_share", false},
    {"accessibility_reduce_motion", false},
    {"sync_appearance_across_devices", false},
    {"user_labels_json", nullptr},
};

}  // namespace

TEST(AccountSettings, NewAccountReadsDefaults) {
  Fixture f;
  Reply r = f.api.get("/api/auth/settings");
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.json(), kDefaults);
}

TEST(AccountSettings, PatchMergesOnlyTheMembersSent) {
  Fixture f;
  // The label text must come back exactly as sent, spacing and order included.
  const std::string labels = R"([ {"name":"urgent","color":"#ef4444"}, {"name":"été","color":"#10b981"} ])";
  Reply first = f.api.patch("/api/auth/settings", {{"user_labels_json", labels}});
  ASSERT_EQ(first.status, 200) << first.body;
  // This copy is changed in step with each patch, so every comparison also shows that members not
  // sent kept their earlier values.
  Json expected = kDefaults;
  expected["user_labels_json"] = labels;
  EXPECT_EQ(first.json(), expected);

  Reply second = f.api.patch("/api/auth/settings",
                             {{"date_format", "eu"}, {"default_share_expiry_days", 30}, {"accessibility_reduce_motion", true}});
  ASSERT_EQ(second.status, 200) << second.body;
  expected["date_format"] = "eu";
  expected["default_share_expiry_days"] = 30;
  expected["accessibility_reduce_motion"] = true;
  EXPECT_EQ(second.json(), expected);
  // The patch answer alone would not prove that the merge was stored, so the record is read again.
  EXPECT_EQ(f.api.get("/api/auth/settings").json(), expected);

  // An empty change answers the stored record; null clears the library.
  EXPECT_EQ(f.api.patch("/api/auth/settings", Json::object()).json(), expected);
  expected["user_labels_json"] = nullptr;
  EXPECT_EQ(f.api.patch("/api/auth/settings", {{"user_labels_json", nullptr}}).json(), expected);
}

TEST(AccountSettings, RefusesUnknownMembersAndWrongTypesChangingNothing) {
  Fixture f;
  // Starting from a locale other than the default means a refusal that reset the record would show
  // in the last comparison.
  ASSERT_EQ(f.api.patch("/api/auth/settings", {{"locale", "de"}}).status, 200);
  Json before = f.api.get("/api/auth/settings").json();
  // The second row pairs a valid locale with an unknown member and must be refused whole, or the
  // locale would become "fr". The "7" and 7.5 rows rule out conversion and rounding, and labels
  // must be text, not a JSON array.
  const std::vector<Json> refused = {
      {{"colour_scheme", "dark"}},
      {{"locale", "fr"}, {"unknown", 1}},
      {{"locale", 5}},
      {{"locale", nullptr}},
      {{"default_share_expiry_days", "7"}},
      {{"default_share_expiry_days", 7.5}},
      {{"accessibility_reduce_motion", "yes"}},
      {{"sync_appearance_across_devices", 1}},
      {{"user_labels_json", Json::array({{{"name", "a"}, {"color", "#7c3aed"}}})}},
      {{"user_labels_json", 3}},
      Json::array(),
  };
  for (const Json &body : refused) {
    Reply r = f.api.patch("/api/auth/settings", body);
    EXPECT_EQ(r.status, 400) << body.dump();
    EXPECT_EQ(r.json()["code"], "invalid_request") << body.dump();
  }
  EXPECT_EQ(f.api.get("/api/auth/settings").json(), before);
}

TEST(AccountSettings, EachAccountHasItsOwnRecord) {
  Fixture f;
  Account other = register_account(f.service, "otto");
  Api other_api(f.service, other.access_token);
  ASSERT_EQ(f.api.patch("/api/auth/settings", {{"user_labels_json", "[]"}, {"timezone", "Europe/Lisbon"}}).status, 200);
  // Otto still reads the defaults after Ines's change; the next lines test the opposite direction
  // with a member both have set.
  EXPECT_EQ(other_api.get("/api/auth/settings").json(), kDefaults);
  ASSERT_EQ(other_api.patch("/api/auth/settings", {{"timezone", "Asia/Tokyo"}}).status, 200);
  EXPECT_EQ(f.api.get("/api/auth/settings").json()["timezone"], "Europe/Lisbon");
}

TEST(AccountSettings, RecordSurvivesARestart) {
  TempDir data;
  Account account;
  {
    // The inner block ends the first service, and its destructor waits for the exit, before a
    // second one opens the same folder. The folder itself is declared outside and outlives both.
    ServiceProcess service(options({}, true, data.path()));
    account = register_account(service, "ines");
    ASSERT_EQ(Api(service, account.access_token).patch("/api/auth/settings", {{"user_labels_json", "[]"}}).status, 200);
  }
  ServiceProcess service(options({}, true, data.path()));
  // A new login makes the test depend on the stored account, not on the old access token still
  // being accepted.
  Reply login = Api(service).post("/api/auth/login", {{"username", "ines"}, {"auth_token", account.auth_token}});
  ASSERT_EQ(login.status, 200) << login.body;
  Api api(service, login.json()["access_token"].get<std::string>());
  EXPECT_EQ(api.get("/api/auth/settings").json()["user_labels_json"], "[]");
}

TEST(AccountSettings, SignedOutCallsAreRefused) {
  Fixture f;
  Api anonymous(f.service);
  Api wrong(f.service, "not-a-token");
  // The list holds pointers because an initializer list copies its elements and an Api, which owns
  // an HTTP client, cannot be copied.
  for (Api *api : {&anonymous, &wrong}) {
    EXPECT_EQ(api->get("/api/auth/settings").status, 401);
    EXPECT_EQ(api->patch("/api/auth/settings", {{"locale", "fr"}}).status, 401);
  }
  EXPECT_EQ(f.api.get("/api/auth/settings").json()["locale"], "en");
}
