// Accounts and sessions over real HTTP: the sign-in cycle, token expiry and refresh, credential
// failures that must never look like an expired session, and what is kept in the clear.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include "service_process.h"

namespace {

// Moves the service's clock through its test route, so expiry can be tested without waiting.
// ASSERT_EQ returns from the function it stands in, so this helper must return void, and a failure
// here ends the helper but not the test that called it.
void advance_clock(const ServiceProcess &service, int seconds) {
  Api api(service);
  ASSERT_EQ(api.post("/__test/clock", {{"advance_seconds", seconds}}).status, 200);
}

// Joins the bytes of every regular file below the folder into one string to be searched. Binary
// mode keeps the bytes unchanged, and the order of the files is unspecified, so use the result for
// substring searches, not comparisons.
std::string read_all_files(const std::string &folder) {
  std::string all;
  for (const auto &entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream file(entry.path(), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    all += text.str();
  }
  return all;
}

}  // namespace

TEST(Accounts, FullCycleWithExpiryAndRefresh) {
  ServiceProcess service;
  Api anonymous(service);
  // Registration and the later login must send this same digest; the service is never given the
  // password itself here.
  std::string token = sha256_hex_of("correct horse");
  Json record = key_record("alice.w-1", token);
  ASSERT_EQ(anonymous.post("/api/auth/register", record).status, 201);

  Reply salt = anonymous.get("/api/auth/salt?username=alice.w-1");
  ASSERT_EQ(salt.status, 200);
  EXPECT_EQ(salt.json()["argon2_salt"], record["argon2_salt"]);  // byte for byte
  EXPECT_EQ(salt.json()["argon2_params"], record["argon2_params"]);

  // The digest is well formed but made from another password, so the refusal can only come from
  // the comparison and not from a format check.
  Reply wrong = anonymous.post("/api/auth/login",
                               {{"username", "alice.w-1"}, {"auth_token", sha256_hex_of("nope")}});
  EXPECT_EQ(wrong.status, 403);
  EXPECT_EQ(wrong.json()["error"], "Invalid username or password");

  Reply login = anonymous.post("/api/auth/login", {{"username", "alice.w-1"}, {"auth_token", token}});
  ASSERT_EQ(login.status, 200);
  Json session = login.json();
  for (const char *key : {"classical_priv_encrypted", "pq_priv_encrypted", "classical_public_key",
                          "pq_public_key"})
    EXPECT_EQ(session[key], record[key]) << key;

  // This client keeps the first access token for the whole test, which is what lets the same
  // object show 200 now and 401 after the clock moves.
  Api signed_in(service, session["access_token"]);
  Reply keys = signed_in.get("/api/auth/keys");
  ASSERT_EQ(keys.status, 200);
  EXPECT_EQ(keys.json()["argon2_salt"], record["argon2_salt"]);

  // The token's middle part names the account in `sub`, the same for every token.
  auto sub_of = [](const std::string &jwt) {
    // For "aaa.bbb.ccc" the dots are at 3 and 7, so substr(4, 3) yields "bbb".
    auto first = jwt.find('.'), second = jwt.find('.', first + 1);
    std::string part = jwt.substr(first + 1, second - first - 1);
    // A JWT uses the URL form of base64 without padding, while EVP_DecodeBlock wants the standard
    // alphabet and a length divisible by four. Both are restored before decoding.
    for (char &c : part) c = c == '-' ? '+' : c == '_' ? '/' : c;
    while (part.size() % 4) part += '=';
    std::string raw(part.size(), '\0');
    // The result is the decoded length, or -1 for undecodable text; the resize to size_t(-1) then
    // throws and the test fails.
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char *>(raw.data()),
                            reinterpret_cast<const unsigned char *>(part.data()), int(part.size()));
    // EVP_DecodeBlock counts padding as decoded zero bytes. A part of 10 characters is padded to
    // 12 and gives 9 bytes, the last 2 of them zeros, which must go before the JSON parser sees
    // the text.
    raw.resize(size_t(n));
    while (!raw.empty() && raw.back() == '\0') raw.pop_back();
    return Json::parse(raw)["sub"].get<std::string>();
  };
  EXPECT_FALSE(sub_of(session["access_token"]).empty());

  // After 901 seconds the access token has to be expired, while the refresh token from the same
  // login must still work for the requests below.
  advance_clock(service, 901);
  EXPECT_EQ(signed_in.get("/api/auth/keys").status, 401);

  // Several requests that met 401 at once each refresh with the same token; all succeed.
  std::vector<std::future<Reply>> refreshes;
  // The vector is declared after the service and the session. If an ASSERT returns early, the
  // futures are destroyed first, and their destructors wait for the tasks that still refer to
  // both.
  for (int i = 0; i < 5; ++i)
    refreshes.push_back(std::async(std::launch::async, [&] {
      // Each task builds its own Api, so no client object is shared between threads.
      return Api(service).post("/api/auth/refresh", {{"refresh_token", session["refresh_token"]}});
    }));
  for (auto &refresh : refreshes) {
    Reply reply = refresh.get();
    ASSERT_EQ(reply.status, 200) << reply.body;
    // A 200 alone would not show that the new token is usable, so each one is tried on a protected
    // route and must name the same account as the expired one.
    Api renewed(service, reply.json()["access_token"]);
    EXPECT_EQ(renewed.get("/api/auth/keys").status, 200);
    EXPECT_EQ(sub_of(reply.json()["access_token"]), sub_of(session["access_token"]));
  }
}

// A client may treat 401 as a sign to refresh its session, so a wrong password, an unknown name or
// a taken name must answer with another status, even when the request carries a useless bearer
// token.
TEST(Accounts, CredentialFailuresAreNeverUnauthorized) {
  ServiceProcess service;
  Account alice = register_account(service, "alice");
  Api stale(service, "stale.garbage.token");  // the sign-in page often still holds old tokens
  struct Case {
    const char *name;
    Reply reply;
    int status;
  };
  // The requests are sent while this array is being initialised, in the order written, and checked
  // afterwards. The unknown user is tried with alice's valid digest, so that the name is the only
  // thing wrong.
  Case cases[] = {
      {"wrong token", stale.post("/api/auth/login", {{"username", "alice"}, {"auth_token", sha256_hex_of("x")}}), 403},
      {"unknown user", stale.post("/api/auth/login", {{"username", "nobody"}, {"auth_token", alice.auth_token}}), 403},
      {"unknown salt", stale.get("/api/auth/salt?username=nobody"), 404},
      {"taken name", stale.post("/api/auth/register", key_record("alice", alice.auth_token)), 409},
      {"taken in other case", stale.post("/api/auth/register", key_record("ALICE", alice.auth_token)), 409},
      {"public salt with stale bearer", stale.get("/api/auth/salt?username=alice"), 200},
      {"public login with stale bearer", stale.post("/api/auth/login", {{"username", "alice"}, {"auth_token", alice.auth_token}}), 200},
      {"public refresh with stale bearer", stale.post("/api/auth/refresh", {{"refresh_token", alice.refresh_token}}), 200},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(c.reply.status, c.status) << c.name << ": " << c.reply.body;
    // The rows expecting 200 have no error text to check; the refusals must explain themselves.
    if (c.status >= 400) {
      EXPECT_FALSE(c.reply.json()["error"].get<std::string>().empty()) << c.name;
    }
  }
  // 401 stays reserved for bad bearer tokens and refused refreshes.
  EXPECT_EQ(stale.get("/api/mindmaps").status, 401);
  // The line above sends a garbage bearer token, this one sends none; both must end in 401.
  EXPECT_EQ(Api(service).get("/api/mindmaps").status, 401);
  EXPECT_EQ(Api(service).post("/api/auth/refresh", {{"refresh_token", "made-up"}}).status, 401);
}

TEST(Accounts, RegistrationRefusesMalformedRecords) {
  ServiceProcess service;
  Api api(service);
  std::string token = sha256_hex_of("pw");
  // Starts from a fresh valid record and replaces one field, so a 400 can be blamed on that field.
  // A key the record lacks is added instead, which is how "surprise" becomes an unknown field.
  auto with = [&](const char *key, Json value) {
    Json record = key_record("bob_1", token);
    record[key] = std::move(value);
    return record;
  };
  // Each value breaks one rule. The token of 64 times 'G', for example, has the length of a
  // SHA-256 hex digest but no hex digits, and m_cost is a number written as text.
  Json cases[] = {
      with("username", "ab"),
      with("username", "bad name!"),
      with("auth_token", "ABCDEF"),
      with("auth_token", std::string(64, 'G')),
      with("classical_public_key", random_b64(31)),
      with("pq_public_key", "not base64"),
      with("argon2_params", {{"m_cost", "65536"}, {"t_cost", 3}, {"p_cost", 4}}),
      with("key_version", 2),
      with("surprise", true),
  };
  for (const auto &record : cases) {
    Reply reply = api.post("/api/auth/register", record);
    EXPECT_EQ(reply.status, 400) << record.dump().substr(0, 120);
  }
  // None of the refused records may have claimed the name. The unspoiled record then registers,
  // which also proves that the base used for the cases was valid.
  EXPECT_EQ(api.get("/api/auth/salt?username=bob_1").status, 404);
  EXPECT_EQ(api.post("/api/auth/register", key_record("bob_1", token)).status, 201);
}

TEST(Accounts, ProfileEditAndDeletionRemoveEverything) {
  ServiceProcess service;
  Account alice = register_account(service, "alice");
  Api api(service, alice.access_token);
  Reply profile = api.put("/api/auth/profile",
                          {{"first_name", "  Alice "}, {"last_name", ""}, {"email", "a@example.org"}});
  ASSERT_EQ(profile.status, 200);
  // The blanks around the name are trimmed by the service, and the reply also holds the username,
  // which was not sent.
  EXPECT_EQ(profile.json()["first_name"], "Alice");
  EXPECT_EQ(profile.json()["username"], "alice");
  EXPECT_EQ(api.put("/api/auth/profile", {{"first_name", ""}, {"last_name", ""}, {"email", "nope"}}).status, 400);

  std::string vault = create_vault(api);
  save_vault(api, vault, "sealed bytes", envelope());
  // Without this check, a count of zero after the deletion would prove nothing.
  ASSERT_GT(count_object_files(service.data_dir), 0u);

  ASSERT_EQ(api.del("/api/auth/profile").status, 204);
  EXPECT_EQ(count_object_files(service.data_dir), 0u);
  // The clock has not moved, so this token is refused because its account is gone and not because
  // of its age.
  EXPECT_EQ(api.get("/api/mindmaps").status, 401);
  EXPECT_EQ(Api(service).post("/api/auth/refresh", {{"refresh_token", alice.refresh_token}}).status, 401);
  EXPECT_EQ(Api(service).get("/api/auth/salt?username=alice").status, 404);
  EXPECT_EQ(register_account(service, "alice").username, "alice");  // the name is free again
}

TEST(Accounts, SecretsAreNeitherStoredNorLoggedInTheClear) {
  ServiceProcess service;
  Account alice = register_account(service, "alice");
  Api api(service, alice.access_token);
  // Uses the refresh token once before the search, so that its handling has had the chance to
  // leave traces in the log and on disk.
  ASSERT_EQ(api.post("/api/auth/refresh", {{"refresh_token", alice.refresh_token}}).status, 200);
  std::string wrapped = random_b64(60);
  std::string method = "5b0f8a2e-6c1d-4e3f-9a8b-7c6d5e4f3a2b";
  ASSERT_EQ(api.post("/api/auth/unlock-methods", {{"id", method}, {"kind", "device"}, {"label", "x"},
                                                   {"wrapped_master_key", wrapped}})
                .status,
            201);
  // Fetching the key sends it through the reply path too, before the log is read.
  ASSERT_EQ(api.get("/api/auth/unlock-methods/" + method).status, 200);
  // Files and log are read after the requests above, since anything written later would be missed.
  std::string stored = read_all_files(service.data_dir);
  std::string log = service.log();
  // The wrapped master key must be stored to be handed back, but is never logged.
  EXPECT_EQ(log.find(wrapped), std::string::npos);
  // An empty log would let every search below pass without meaning.
  ASSERT_FALSE(log.empty());
  // Only verbatim copies are found this way; a stored digest of a token would not count as a hit.
  for (const std::string &secret : {alice.auth_token, alice.refresh_token, alice.access_token}) {
    EXPECT_EQ(stored.find(secret), std::string::npos);
    EXPECT_EQ(log.find(secret), std::string::npos);
  }
  // The journal is a further place where request data could surface, and it is read here without
  // signing in.
  Json journal = Api(service).get("/__test/journal").json();
  EXPECT_EQ(journal.dump().find(alice.auth_token), std::string::npos);
  EXPECT_EQ(journal.dump().find(alice.refresh_token), std::string::npos);
  EXPECT_EQ(journal.dump().find(wrapped), std::string::npos);
}

TEST(Accounts, RememberedDevicesBelongToOneAccount) {
  ServiceProcess service;
  Api api(service, register_account(service, "alice").access_token);
  std::string id = "3f2a1b0c-9d8e-4f7a-8b6c-5d4e3f2a1b0c";
  std::string wrapped = random_b64(60);
  Json device = {{"id", id}, {"kind", "device"}, {"label", "Edge on Windows"}, {"wrapped_master_key", wrapped}};
  ASSERT_EQ(api.post("/api/auth/unlock-methods", device).status, 201);
  // Repeating the same id is a conflict and does not overwrite the first entry.
  EXPECT_EQ(api.post("/api/auth/unlock-methods", device).status, 409);
  // The first body reuses the registered id but must get 400 and not 409, so the kind has to be
  // checked before the duplicate. The others fail on the form of the id and on the length of the
  // wrapped key.
  Json refused[] = {
      {{"id", id}, {"kind", "passkey"}, {"label", "x"}, {"wrapped_master_key", wrapped}},
      {{"id", "not-a-uuid"}, {"kind", "device"}, {"label", "x"}, {"wrapped_master_key", wrapped}},
      {{"id", "4f2a1b0c-9d8e-4f7a-8b6c-5d4e3f2a1b0c"}, {"kind", "device"}, {"label", "x"}, {"wrapped_master_key", random_b64(59)}},
  };
  for (const auto &body : refused) EXPECT_EQ(api.post("/api/auth/unlock-methods", body).status, 400) << body;

  Json listed = api.get("/api/auth/unlock-methods").json();
  // A single entry shows that neither the duplicate nor the refused bodies were stored.
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["label"], "Edge on Windows");
  EXPECT_TRUE(listed[0]["last_used_at"].is_null());
  EXPECT_FALSE(listed[0].contains("wrapped_master_key"));

  // Reading one method hands out its wrapped key and also stamps last_used_at. The null check
  // above therefore has to come before this call, and the next line looks for the stamp.
  EXPECT_EQ(api.get("/api/auth/unlock-methods/" + id).json()["wrapped_master_key"], wrapped);
  EXPECT_FALSE(api.get("/api/auth/unlock-methods").json()[0]["last_used_at"].is_null());
  ASSERT_EQ(api.del("/api/auth/unlock-methods/" + id).status, 204);
  EXPECT_EQ(api.get("/api/auth/unlock-methods/" + id).status, 404);
  // A second deletion reports 404, so deleting is not silently repeatable.
  EXPECT_EQ(api.del("/api/auth/unlock-methods/" + id).status, 404);
}
