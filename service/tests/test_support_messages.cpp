// Support messaging over real HTTP: the support key setting, a thread's life from both sides,
// refusals of malformed sealed input, and one account's threads hidden from every other.
#include <gtest/gtest.h>

#include <functional>

#include "service_process.h"

namespace {

// Each Fixture sets up its own ServiceProcess, which is why the tests can assert exact list sizes
// and counts. Two kinds of client work against it: one carrying the account's token acts as the
// user, and one without a token plays support through the /__test routes. A thread starts as a
// body from new_thread, is posted by create_thread, and its id then leads both sides to the same
// messages. The sealed texts and envelopes are random, so a test keeps what it sent and compares
// it with what comes back. The two support keys are made once and shared by every Fixture.
const std::string kClassicalKey = random_b64(32);
const std::string kPqKey = random_b64(1184);

// Member order matters: C++ initializes members as declared, and account needs a running service
// while api needs both the service and the account's token. Moving a line up would read a member
// before it exists.
struct Fixture {
  ServiceProcess service{options({"--support-classical-public-key", kClassicalKey, "--support-pq-public-key", kPqKey})};
  Account account = register_account(service, "noor");
  Api api{service, account.access_token};
};

// Each call draws fresh values, so the user and admin envelopes of one thread differ and a swap
// between the two sides shows up in a comparison.
Json thread_envelope() {
  return {{"wrapped_dek", random_b64(60)}, {"eph_classical", random_b64(32)}, {"eph_pq", random_b64(1088)}};
}

// This is the accepted baseline. The refusal test changes one member of it at a time, so a 400
// there can be put down to that member.
Json new_thread() {
  return {{"subject", random_b64(40)},
          {"body_md", random_b64(120)},
          {"topic", "support"},
          {"user_envelope", thread_envelope()},
          {"admin_envelope", thread_envelope()}};
}

// Uses EXPECT because gtest's ASSERT macros only work in functions returning void. A reply object
// without an id therefore gives an empty string, and a caller that depends on the id has to check
// for that.
std::string create_thread(Api &api, const Json &body) {
  Reply r = api.post("/api/messages", body);
  EXPECT_EQ(r.status, 201) << r.body;
  return r.json().value("id", "");
}

// Needs a service in test mode, since the route lies under /__test. The sealed text is sent as
// given, so the caller can look for the same string in the user's view.
Json support_reply(const ServiceProcess &service, const std::string &thread_id, const std::string &sealed) {
  Reply r = Api(service).post("/__test/support/threads/" + thread_id + "/replies",
                              {{"body_md", sealed}, {"sender_label", "Ada from Support"}});
  EXPECT_EQ(r.status, 201) << r.body;
  return r.json();
}

}  // namespace

TEST(SupportKey, ServedOnlyWhenBothKeysAreSet) {
  ServiceProcess plain;
  Reply unset = Api(plain).get("/api/public/admin-key");
  ASSERT_EQ(unset.status, 200) << unset.body;
  // Comparing the whole object also proves that no key members are present, not even as null, when
  // nothing is configured.
  EXPECT_EQ(unset.json(), Json({{"configured", false}}));

  Fixture f;
  Reply set = Api(f.service).get("/api/public/admin-key");
  ASSERT_EQ(set.status, 200) << set.body;
  EXPECT_EQ(set.json(), Json({{"configured", true}, {"classical_public_key", kClassicalKey}, {"pq_public_key", kPqKey}}));
}

TEST(SupportThreads, ServiceKeepsSealedTextsAndBothSidesReadTheirEnvelope) {
  Fixture f;
  Json sent = new_thread();
  std::string id = create_thread(f.api, sent);
  ASSERT_FALSE(id.empty());

  Json list = f.api.get("/api/messages?state=all&limit=50").json();
  // Stops the test on a wrong size, because indexing an empty JSON array below would add a null
  // element and hide the real cause.
  ASSERT_EQ(list.size(), 1u) << list.dump();
  EXPECT_EQ(list[0]["id"], id);
  EXPECT_EQ(list[0]["subject"], sent["subject"]);
  // The preview carries the complete sealed body of the newest message: the opening body here, and
  // the support reply once one has arrived.
  EXPECT_EQ(list[0]["preview"], sent["body_md"]);
  EXPECT_EQ(list[0]["envelope"], sent["user_envelope"]);
  EXPECT_EQ(list[0]["topic"], "support");
  EXPECT_EQ(list[0]["unread"], 0);

  // The same thread read from the support side must carry the other envelope, while subject and
  // body are the very strings the user sent.
  Json support_view = Api(f.service).get("/__test/support/threads/" + id).json();
  EXPECT_EQ(support_view["envelope"], sent["admin_envelope"]);
  EXPECT_EQ(support_view["subject"], sent["subject"]);
  ASSERT_EQ(support_view["messages"].size(), 1u);
  EXPECT_EQ(support_view["messages"][0]["body_md"], sent["body_md"]);

  // A support reply is unread until the user opens the thread.
  std::string sealed_reply = random_b64(80);
  support_reply(f.service, id, sealed_reply);
  // The total is 1 although the thread now holds two messages, so the user's own message does not
  // count as unread.
  EXPECT_EQ(f.api.get("/api/notifications/summary").json(), Json({{"total", 1}}));
  Json unread = f.api.get("/api/messages?state=unread").json();
  ASSERT_EQ(unread.size(), 1u);
  EXPECT_EQ(unread[0]["unread"], 1);
  EXPECT_EQ(unread[0]["preview"], sealed_reply);

  // This read is what clears the unread state, so the checks that expect one unread item have to
  // come before it and those that expect none after it.
  Reply detail = f.api.get("/api/messages/" + id);
  ASSERT_EQ(detail.status, 200) << detail.body;
  Json d = detail.json();
  EXPECT_EQ(d["can_reply"], true);
  EXPECT_EQ(d["envelope"], sent["user_envelope"]);
  ASSERT_EQ(d["messages"].size(), 2u);
  EXPECT_EQ(d["messages"][0]["sender"], "user");
  EXPECT_EQ(d["messages"][1]["sender"], "admin");
  EXPECT_EQ(d["messages"][1]["sender_label"], "Ada from Support");
  EXPECT_EQ(d["messages"][1]["body_md"], sealed_reply);
  EXPECT_EQ(f.api.get("/api/notifications/summary").json(), Json({{"total", 0}}));
  EXPECT_TRUE(f.api.get("/api/messages?state=unread").json().empty());

  Reply reply = f.api.post("/api/messages/" + id + "/replies", {{"body_md", random_b64(50)}});
  ASSERT_EQ(reply.status, 201) << reply.body;
  EXPECT_EQ(reply.json()["sender"], "user");
  EXPECT_FALSE(reply.json().value("created_at", "").empty());
  // Opening message, support reply and user reply make three.
  EXPECT_EQ(f.api.get("/api/messages/" + id).json()["messages"].size(), 3u);

  // Deleting removes the thread from the user's mailbox only; support keeps its copy.
  EXPECT_EQ(f.api.del("/api/messages/" + id).status, 204);
  EXPECT_TRUE(f.api.get("/api/messages").json().empty());
  EXPECT_EQ(f.api.get("/api/messages/" + id).status, 404);
  // A second delete answers 404, not 204, so a client that repeats a delete has to expect either
  // status.
  EXPECT_EQ(f.api.del("/api/messages/" + id).status, 404);
  EXPECT_EQ(Api(f.service).get("/__test/support/threads/" + id).json()["messages"].size(), 3u);
}

TEST(SupportThreads, ListIsNewestFirstAndHonoursTheLimit) {
  Fixture f;
  Api clock(f.service);
  std::string first = create_thread(f.api, new_thread());
  // Moving the service's clock by 60 seconds gives the two threads clearly different times;
  // without it their order could rest on a tie.
  clock.post("/__test/clock", {{"advance_seconds", 60}});
  std::string second = create_thread(f.api, new_thread());
  // Keeps the ids in the order the service returned them, so comparing vectors checks the order as
  // well as the content.
  auto ids = [&](const std::string &query) {
    std::vector<std::string> out;
    for (const Json &t : f.api.get("/api/messages" + query).json()) out.push_back(t["id"]);
    return out;
  };
  EXPECT_EQ(ids("?state=all&limit=50"), (std::vector<std::string>{second, first}));
  clock.post("/__test/clock", {{"advance_seconds", 60}});
  support_reply(f.service, first, random_b64(40));  // the answered thread moves to the top
  EXPECT_EQ(ids("?state=all&limit=50"), (std::vector<std::string>{first, second}));
  // The limit applies after sorting: with the answered thread on top, a limit of 1 returns that
  // one and drops the other.
  EXPECT_EQ(ids("?state=all&limit=1"), (std::vector<std::string>{first}));
}

TEST(SupportThreads, MalformedInputIsRefusedAndStoresNothing) {
  Fixture f;
  // Starts from a fresh valid body on each call and overwrites a single member, so cases cannot
  // affect one another.
  auto with = [](const char *key, Json value) {
    Json body = new_thread();
    body[key] = std::move(value);
    return body;
  };
  Json short_dek = thread_envelope();
  // One less than the 60 used for a valid wrapped key, which shows that the size check is exact at
  // the lower side.
  short_dek["wrapped_dek"] = random_b64(59);
  Json missing_pq = thread_envelope();
  missing_pq.erase("eph_pq");
  Json extra = new_thread();
  extra["plain_subject"] = "hello";
  // The cases cover the topic list, encoding, lower and upper size, envelope shape and unknown
  // members. The long body asks for 8000 * 4 + 29 = 32029, and the unknown member proves that
  // extra fields are refused rather than ignored.
  const std::vector<std::pair<std::string, Json>> cases = {
      {"topic outside the list", with("topic", "billing")},
      {"subject not Base64", with("subject", "Hello support")},
      {"subject shorter than a sealed box", with("subject", random_b64(28))},
      {"body longer than 8000 sealed characters", with("body_md", random_b64(8000 * 4 + 29))},
      {"wrapped key of the wrong size", with("user_envelope", short_dek)},
      {"envelope without its ciphertext", with("admin_envelope", missing_pq)},
      {"envelope that is not an object", with("admin_envelope", "x")},
      {"unknown member", extra},
  };
  for (const auto &[name, body] : cases) {
    Reply r = f.api.post("/api/messages", body);
    EXPECT_EQ(r.status, 400) << name << ": " << r.body;
    EXPECT_FALSE(r.json().value("error", "").empty()) << name;
  }
  // A limit of 0 or 201, a limit that is no number and an unknown state are all refused; the
  // service does not clamp them or fall back to a default.
  for (const char *query : {"?limit=0", "?limit=201", "?limit=ten", "?state=archived"})
    EXPECT_EQ(f.api.get(std::string("/api/messages") + query).status, 400) << query;
  EXPECT_TRUE(f.api.get("/api/messages").json().empty());

  std::string id = create_thread(f.api, new_thread());
  EXPECT_EQ(f.api.post("/api/messages/" + id + "/replies", {{"body_md", "plain words"}}).status, 400);
  // Still one message, so the refused reply left nothing behind in the thread.
  EXPECT_EQ(f.api.get("/api/messages/" + id).json()["messages"].size(), 1u);
}

TEST(SupportThreads, AnotherAccountGetsNotFoundEverywhere) {
  Fixture f;
  std::string id = create_thread(f.api, new_thread());
  Account other = register_account(f.service, "omar");
  Api intruder(f.service, other.access_token);

  // Holds the request as a callable so that it runs inside the loop, next to the name that
  // identifies it when the check fails.
  struct Case {
    const char *name;
    std::function<Reply()> call;
  };
  const std::vector<Case> cases = {
      {"read", [&] { return intruder.get("/api/messages/" + id); }},
      {"reply", [&] { return intruder.post("/api/messages/" + id + "/replies", {{"body_md", random_b64(40)}}); }},
      {"delete", [&] { return intruder.del("/api/messages/" + id); }},
  };
  // The answer is 404, the same status an owner gets for a deleted thread, so it does not reveal
  // that the id exists.
  for (const Case &c : cases) EXPECT_EQ(c.call().status, 404) << c.name;
  EXPECT_TRUE(intruder.get("/api/messages").json().empty());
  EXPECT_EQ(intruder.get("/api/notifications/summary").json(), Json({{"total", 0}}));

  // The owner's view shows that the refused calls had no effect: a stored reply would make two
  // messages, and a delete would empty the list.
  Json own = f.api.get("/api/messages/" + id).json();
  EXPECT_EQ(own["messages"].size(), 1u);
  EXPECT_EQ(f.api.get("/api/messages").json().size(), 1u);
}

TEST(SupportThreads, SignInIsRequiredAndSupportSideNeedsTestMode) {
  Fixture f;
  std::string id = create_thread(f.api, new_thread());
  Api anonymous(f.service);
  EXPECT_EQ(anonymous.get("/api/messages").status, 401);
  EXPECT_EQ(anonymous.get("/api/messages/" + id).status, 401);
  EXPECT_EQ(anonymous.post("/api/messages", new_thread()).status, 401);

  // Passing false starts the service without test mode, where the support routes answer 404 for
  // reading and replying alike.
  ServiceProcess production(options({}, false));
  Api api(production);
  EXPECT_EQ(api.get("/__test/support/threads/x").status, 404);
  EXPECT_EQ(api.post("/__test/support/threads/x/replies", {{"body_md", random_b64(40)}}).status, 404);
}
