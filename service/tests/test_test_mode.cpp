// Test mode: injected failures (before or after handling), delays, patched answers and the
// redacted journal; none of it exists without --test-mode.
#include <gtest/gtest.h>

#include <chrono>

#include "service_process.h"

// Most of the work here is done by two clients on one service: control, without a token, posts
// rules to /__test/faults, and api sends the requests those rules act on. A rule selects requests
// by path and optionally by method, and by default serves one match. Each step therefore has to
// use up its rule before the next one is posted, or a leftover would hit a later request. The
// journal test instead reads back what the service recorded about ordinary requests.
TEST(TestMode, EndpointsOnlyExistInTestMode) {
  ServiceProcess service(options({}, false));
  Api api(service);
  EXPECT_EQ(api.get("/__test/journal").status, 404);
  EXPECT_EQ(api.post("/__test/faults", {{"path", "*"}, {"status", 500}}).status, 404);
  EXPECT_EQ(api.post("/__test/clock", {{"advance_seconds", 10}}).status, 404);
}

TEST(TestMode, InjectedFailuresDelaysAndPatches) {
  ServiceProcess service;
  Api control(service);
  Api api(service, register_account(service, "alice").access_token);
  std::string vault = create_vault(api);
  // Stores known content first, so that the blob read after the refused upload can tell "old" from
  // "new".
  save_vault(api, vault, "old", envelope());
  std::string upload = "/api/mindmaps/" + vault + "/upload";

  // Before handling: the upload is refused and nothing is stored.
  ASSERT_EQ(control.post("/__test/faults", {{"method", "POST"}, {"path", "/api/mindmaps/*/upload"},
                                            {"status", 500}, {"error", "storage error"}})
                .status,
            201);
  Reply refused = api.send("POST", upload, "new", "application/octet-stream");
  EXPECT_EQ(refused.status, 500);
  EXPECT_EQ(refused.json()["error"], "storage error");
  EXPECT_EQ(api.get("/api/mindmaps/" + vault + "/blob").body, "old");
  // The rule was used up.
  EXPECT_EQ(api.send("POST", upload, "new", "application/octet-stream").status, 200);

  // After handling: the upload is stored but its answer is lost.
  control.post("/__test/faults", {{"path", "/api/mindmaps/*/upload"}, {"status", 502}, {"phase", "after"}});
  EXPECT_EQ(api.send("POST", upload, "newer", "application/octet-stream").status, 502);
  // The new content is there despite the 502, so a client that sees such an error cannot conclude
  // that its upload was lost.
  EXPECT_EQ(api.get("/api/mindmaps/" + vault + "/blob").body, "newer");
  // A streamed answer is replaced whole, never sent with the error's status.
  control.post("/__test/faults", {{"method", "GET"}, {"path", "/api/mindmaps/*/blob"}, {"status", 503}, {"phase", "after"}});
  Reply lost = api.get("/api/mindmaps/" + vault + "/blob");
  EXPECT_EQ(lost.status, 503);
  EXPECT_EQ(lost.json()["code"], "injected");

  // Patched answers, e.g. a stale envelope in the record.
  control.post("/__test/faults", {{"method", "GET"}, {"path", "/api/mindmaps/" + vault},
                                  {"patch", {{"wrapped_dek", "stale"}}}, {"times", 2}});
  EXPECT_EQ(api.get("/api/mindmaps/" + vault).json()["wrapped_dek"], "stale");
  EXPECT_EQ(api.get("/api/mindmaps/" + vault).json()["wrapped_dek"], "stale");
  // With times set to 2, two reads are patched and the third shows the stored value again, which
  // proves that the patch touched only the answers and not the record.
  EXPECT_NE(api.get("/api/mindmaps/" + vault).json()["wrapped_dek"], "stale");

  // Delays, and rules that last until cleared.
  control.post("/__test/faults", {{"path", "/api/mindmaps"}, {"delay_ms", 300}, {"times", -1}});
  // The second pass shows that a rule with times -1 survives its first match. Only a lower bound
  // is checked, because the upper one would depend on how busy the machine is.
  for (int i = 0; i < 2; ++i) {
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(api.get("/api/mindmaps").status, 200);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));
  }
  EXPECT_EQ(control.get("/__test/faults").json().size(), 1u);
  EXPECT_EQ(control.del("/__test/faults").status, 204);
  EXPECT_EQ(control.get("/__test/faults").json().size(), 0u);
}

TEST(TestMode, JournalRedactsSecrets) {
  ServiceProcess service;
  Api control(service);
  Account alice = register_account(service, "alice");
  Api api(service, alice.access_token);
  api.post("/api/auth/unlock-methods", {{"id", "6f1d2c3b-4a59-4e6f-8a7b-9c0d1e2f3a4b"}, {"kind", "device"},
                                        {"label", "Firefox on Linux"}, {"wrapped_master_key", random_b64(60)}});
  Json journal = control.get("/__test/journal").json();
  ASSERT_GE(journal.size(), 3u);
  // Relies on the sign-in being the second request recorded for this service. Any request added
  // before it would shift the index.
  Json login = journal[1];
  EXPECT_EQ(login["method"], "POST");
  EXPECT_EQ(login["path"], "/api/auth/login");
  EXPECT_EQ(login["status"], 200);
  EXPECT_EQ(login["body"]["username"], "alice");
  EXPECT_EQ(login["body"]["auth_token"], "[redacted]");
  EXPECT_EQ(journal.back()["body"]["wrapped_master_key"], "[redacted]");
  EXPECT_EQ(journal.back()["body"]["label"], "Firefox on Linux");
  // Searches the entire journal text, so the token would be caught in any field of any entry, not
  // just in the login body.
  EXPECT_EQ(journal.dump().find(alice.auth_token), std::string::npos);

  int64_t last = journal.back()["seq"];
  api.get("/api/mindmaps");
  // The after filter is exclusive. One entry comes back even though the journal was also read
  // after the noted seq, so that read was not recorded itself.
  Json newer = control.get("/__test/journal?after=" + std::to_string(last)).json();
  ASSERT_EQ(newer.size(), 1u);
  EXPECT_EQ(newer[0]["path"], "/api/mindmaps");
}
