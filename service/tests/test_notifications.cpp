// The notification inbox and preferences over real HTTP: notifications recorded through the test
// hook, filters, flags, mark-all-read, the preference switches that keep events out, and one
// account's notifications kept from another.
#include <gtest/gtest.h>

#include "service_process.h"

namespace {

// The account is registered before api takes its token, and this order of members guarantees it.
// Each test gets a service process of its own, so inbox counts start from zero.
struct Fixture {
  ServiceProcess service;
  Account account = register_account(service, "nora");
  Api api{service, account.access_token};

  // Records an event through the test hook, with no session. The hook answers 201 even if the
  // account's preferences keep the event out, and the id is then null. That is why this returns
  // Json and not a string: callers that assign it to std::string rely on an id being there, as the
  // conversion throws on null.
  Json seed(const std::string &username, const std::string &event_type, const std::string &label = "") {
    Reply r = Api(service).post("/__test/notifications", {{"username", username},
                                                          {"event_type", event_type},
                                                          {"category", "sharing"},
                                                          {"priority", "high"},
                                                          {"object_label_safe", label}});
    EXPECT_EQ(r.status, 201) << r.body;
    return r.json()["id"];
  }
  // Keeps the order of the answer, so callers can check sorting and filtering in one comparison.
  // The limit of 8 is above the number of notifications recorded in any test here.
  std::vector<std::string> ids(const std::string &state) {
    Reply r = api.get("/api/notifications?state=" + state + "&limit=8");
    EXPECT_EQ(r.status, 200) << r.body;
    std::vector<std::string> out;
    for (const Json &n : r.json()) out.push_back(n["id"]);
    return out;
  }
  int64_t unread_total() { return api.get("/api/notifications/summary").json()["total"]; }
};

}  // namespace

TEST(Notifications, ListsNewestFirstWithEveryMember) {
  Fixture f;
  std::string first = f.seed("nora", "share_created", "Garden plan");
  std::string second = f.seed("nora", "admin_message");
  Reply r = f.api.get("/api/notifications?state=all&limit=8");
  ASSERT_EQ(r.status, 200) << r.body;
  const Json listed = r.json();
  ASSERT_EQ(listed.size(), 2u);
  // The later of the two comes first, so the fully described one is at index 1.
  EXPECT_EQ(listed[0]["id"], second);
  const Json &older = listed[1];
  EXPECT_EQ(older["id"], first);
  EXPECT_EQ(older["event_type"], "share_created");
  EXPECT_EQ(older["category"], "sharing");
  EXPECT_EQ(older["priority"], "high");
  EXPECT_EQ(older["object_label_safe"], "Garden plan");
  EXPECT_EQ(older["unread"], true);
  EXPECT_EQ(older["saved"], false);
  EXPECT_EQ(older["done"], false);
  EXPECT_TRUE(older["created_at"].is_string());
  EXPECT_EQ(f.unread_total(), 2);
}

TEST(Notifications, FlagsFiltersAndMarkAllRead) {
  Fixture f;
  std::string a = f.seed("nora", "share_created");
  std::string b = f.seed("nora", "share_revoked");
  std::string c = f.seed("nora", "security_alerts");

  struct Step {
    std::string path;
    bool value;
  };
  // Each notification gets a different flag, so every filter below has exactly one that it treats
  // differently.
  for (const Step &step : std::vector<Step>{{"/api/notifications/" + a + "/read", true},
                                            {"/api/notifications/" + b + "/saved", true},
                                            {"/api/notifications/" + c + "/done", true}}) {
    Reply r = f.api.patch(step.path, {{"value", step.value}});
    EXPECT_EQ(r.status, 200) << step.path << r.body;
  }
  // Only reading clears the unread state: b is saved and c is done, yet both are still listed
  // here, while a is gone.
  EXPECT_EQ(f.ids("unread"), (std::vector<std::string>{c, b}));
  EXPECT_EQ(f.ids("saved"), (std::vector<std::string>{b}));
  EXPECT_EQ(f.ids("done"), (std::vector<std::string>{c}));
  // "all" includes done notifications, so done is a filter and not a removal.
  EXPECT_EQ(f.ids("all"), (std::vector<std::string>{c, b, a}));

  // Marking unread and unsaving go back.
  ASSERT_EQ(f.api.patch("/api/notifications/" + a + "/read", {{"value", false}}).status, 200);
  ASSERT_EQ(f.api.patch("/api/notifications/" + b + "/saved", {{"value", false}}).status, 200);
  EXPECT_EQ(f.ids("unread"), (std::vector<std::string>{c, b, a}));
  EXPECT_TRUE(f.ids("saved").empty());

  ASSERT_EQ(f.api.post("/api/notifications/mark-all-read", Json::object()).status, 200);
  // c is still marked done at this point, so mark-all-read reaches done notifications as well.
  EXPECT_TRUE(f.ids("unread").empty());
  EXPECT_EQ(f.unread_total(), 0);
}

TEST(Notifications, AnotherAccountsIdAnswers404AndChangesNothing) {
  Fixture f;
  std::string mine = f.seed("nora", "share_created");
  Account other = register_account(f.service, "oskar");
  Api other_api(f.service, other.access_token);
  // The answer is the same 404 as for an id that does not exist, so another account cannot learn
  // that the id is real.
  for (const std::string flag : {"read", "saved", "done"}) {
    Reply r = other_api.patch("/api/notifications/" + mine + "/" + flag, {{"value", true}});
    EXPECT_EQ(r.status, 404) << flag;
    EXPECT_EQ(r.json()["code"], "not_found") << flag;
  }
  // This succeeds with an empty inbox of its own; the check that nora's notification is still
  // unread shows that it is limited to the caller.
  ASSERT_EQ(other_api.post("/api/notifications/mark-all-read", Json::object()).status, 200);
  EXPECT_TRUE(other_api.get("/api/notifications?state=all&limit=8").json().empty());
  Json listed = f.api.get("/api/notifications?state=all&limit=8").json();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["unread"], true);
  EXPECT_EQ(listed[0]["saved"], false);
  EXPECT_EQ(listed[0]["done"], false);
  EXPECT_EQ(f.api.patch("/api/notifications/no-such-id/read", {{"value", true}}).status, 404);
}

TEST(Notifications, PreferencesRoundTripAndKeepEventsOut) {
  Fixture f;
  Json prefs = f.api.get("/api/notifications/settings").json();
  EXPECT_EQ(prefs["inbox_enabled"], true);
  EXPECT_TRUE(prefs["quiet_hours_start"].is_null());
  // Fixes the number of members, so a preference that is added or removed has to be reflected
  // here.
  EXPECT_EQ(prefs.size(), 14u);

  prefs["share_created"] = false;
  prefs["quiet_hours_start"] = "22:00";
  // The whole object is sent back with two changes. Comparing it with the answer, and then with a
  // fresh read, shows that the other twelve members are kept and that the change was stored.
  Reply saved = f.api.patch("/api/notifications/settings", prefs);
  ASSERT_EQ(saved.status, 200) << saved.body;
  EXPECT_EQ(saved.json(), prefs);
  EXPECT_EQ(f.api.get("/api/notifications/settings").json(), prefs);

  // A switched-off event type is not recorded; the inbox switch keeps out every event.
  EXPECT_TRUE(f.seed("nora", "share_created").is_null());
  EXPECT_TRUE(f.seed("nora", "share_revoked").is_string());
  // A body with one member is enough. It blocks share_revoked, which was recorded a moment
  // earlier.
  ASSERT_EQ(f.api.patch("/api/notifications/settings", {{"inbox_enabled", false}}).status, 200);
  EXPECT_TRUE(f.seed("nora", "share_revoked").is_null());
  // Switching the inbox off stops new events but leaves the one recorded before it in the list.
  EXPECT_EQ(f.ids("all").size(), 1u);
}

TEST(Notifications, BadInputIsRefused) {
  Fixture f;
  Json before = f.api.get("/api/notifications/settings").json();
  // A wrong type for a switch, an unknown name, a number where a time text belongs, and a body
  // that is no object. Each must be refused without a partial change, which the comparison with
  // the earlier settings confirms.
  for (const Json &body : std::vector<Json>{{{"inbox_enabled", "yes"}},
                                            {{"unknown_switch", true}},
                                            {{"quiet_hours_end", 5}},
                                            Json::array()}) {
    EXPECT_EQ(f.api.patch("/api/notifications/settings", body).status, 400) << body.dump();
  }
  EXPECT_EQ(f.api.get("/api/notifications/settings").json(), before);
  std::string id = f.seed("nora", "share_created");
  // Limits of 0 and 101 are out of range, and "8x" is refused although it starts with a valid
  // number.
  for (const std::string query : {"state=everything", "limit=0", "limit=101", "limit=8x"})
    EXPECT_EQ(f.api.get("/api/notifications?" + query).status, 400) << query;
  // The text "true" is not converted to a boolean, and a missing value is not taken as a default.
  EXPECT_EQ(f.api.patch("/api/notifications/" + id + "/read", {{"value", "true"}}).status, 400);
  EXPECT_EQ(f.api.patch("/api/notifications/" + id + "/read", Json::object()).status, 400);
  Api anonymous(f.service);
  EXPECT_EQ(anonymous.get("/api/notifications").status, 401);
  EXPECT_EQ(anonymous.patch("/api/notifications/" + id + "/read", {{"value", true}}).status, 401);
}

TEST(Notifications, TestHookIsAbsentOutsideTestMode) {
  // The second argument switches test mode off, and the hook's path must then be as unknown as any
  // other.
  ServiceProcess service(options({}, false));
  EXPECT_EQ(Api(service).post("/__test/notifications", {{"username", "x"}, {"event_type", "y"}}).status, 404);
}
