// Federated sign-in at the service: the start address, the test identity provider, hand-off
// codes and enrolment, over HTTP against the real routes.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "crypto.h"
#include "encoding.h"
#include "http_server.h"
#include "objects.h"
#include "oidc_return_to.h"
#include "oidc_routes.h"
#include "oidc_test_provider.h"
#include "schema.h"

namespace {

using namespace std::chrono_literals;

const std::string kLoopbackReturn = "http://127.0.0.1:50123/auth/callback";

// A service with only the identity-provider family, on a free loopback port.
class OidcService {
 public:
  OidcService()
      : folder_(make_folder()),
        db_(folder_ + "/service.db"),
        store_(folder_ + "/objects"),
        tokens_(db_, clock_, "access-key", 900, 3600),
        presigner_("presign-key", clock_, 900),
        context_{settings_, db_, store_, clock_, tokens_, presigner_, nullptr, "", ""} {
    settings_.quiet = true;
    create_core_schema(db_);
    register_oidc_routes(router_, context_);
    server_ = std::make_unique<HttpServer>(context_, router_, nullptr);
    port_ = server_->bind("127.0.0.1", 0).value();
    context_.public_origin = context_.web_origin = "http://127.0.0.1:" + std::to_string(port_);
    thread_ = std::thread([this] { server_->listen(); });
  }
  ~OidcService() {
    server_->stop();
    thread_.join();
    std::filesystem::remove_all(folder_);
  }

  httplib::Client client() const {
    httplib::Client client("127.0.0.1", port_);
    client.set_follow_location(false);
    return client;
  }
  const std::string &origin() const { return context_.web_origin; }
  Clock &clock() { return clock_; }
  Database &db() { return db_; }
  TokenService &tokens() { return tokens_; }

 private:
  static std::string make_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qls-oidc-XXXXXX").string();
    return mkdtemp(pattern.data());
  }

  std::string folder_;
  Settings settings_;
  Database db_;
  ObjectStore store_;
  Clock clock_;
  TokenService tokens_;
  Presigner presigner_;
  ServiceContext context_;
  Router router_;
  std::unique_ptr<HttpServer> server_;
  int port_ = 0;
  std::thread thread_;
};

std::string location(const httplib::Result &result) {
  return result ? result->get_header_value("Location") : "(no answer)";
}

std::string query_of(const std::string &address) {
  auto question = address.find('?');
  return question == std::string::npos ? "" : address.substr(question + 1);
}

// The browser's trip from the start address through the provider's page back to the service,
// ending at the address the service finally sends it to.
std::string browser_sign_in(OidcService &service, const std::string &user, const std::string &start_query = "",
                            const std::string &action = "approve") {
  auto client = service.client();
  auto start = client.Get("/api/oidc/local/start" + (start_query.empty() ? "" : "?" + start_query));
  EXPECT_EQ(start ? start->status : 0, 302);
  const std::string authorize = location(start);
  EXPECT_EQ(client.Get(authorize)->status, 200);  // the provider's page
  auto form = client.Post(TestIdentityProvider::kAuthorizePath,
                          query_of(authorize) + "&user=" + user + "&action=" + action,
                          "application/x-www-form-urlencoded");
  EXPECT_EQ(form ? form->status : 0, 302);
  auto back = client.Get(location(form));
  EXPECT_EQ(back ? back->status : 0, 302);
  return location(back);
}

std::string desktop_start_query() { return "return_to=" + percent_encode(kLoopbackReturn); }

// The hand-off code that a desktop sign-in delivered to the loopback listener.
std::string desktop_code(OidcService &service, const std::string &user) {
  const std::string landed = browser_sign_in(service, user, desktop_start_query());
  const std::string prefix = kLoopbackReturn + "?code=";
  EXPECT_TRUE(landed.starts_with(prefix)) << landed;
  return landed.substr(prefix.size());
}

httplib::Result redeem(OidcService &service, const std::string &code) {
  return service.client().Post("/api/oidc/handoff", Json{{"code", code}}.dump(), "application/json");
}

Json key_record(const std::string &username) {
  return {{"username", username},
          {"argon2_salt", base64_encode(std::string(16, 's'))},
          {"argon2_params", {{"m_cost", 65536}, {"t_cost", 3}, {"p_cost", 4}}},
          {"classical_public_key", base64_encode(std::string(32, 'c'))},
          {"pq_public_key", base64_encode(std::string(1184, 'p'))},
          {"classical_priv_encrypted", base64_encode(std::string(60, 'x'))},
          {"pq_priv_encrypted", base64_encode(std::string(2428, 'q'))}};
}

httplib::Result enrol(OidcService &service, const std::string &access_token, const std::string &username) {
  httplib::Headers headers;
  if (!access_token.empty()) headers.emplace("Authorization", "Bearer " + access_token);
  return service.client().Post("/api/oidc/enrol", headers, key_record(username).dump(), "application/json");
}

Json body_of(const httplib::Result &result) { return result ? Json::parse(result->body, nullptr, false) : Json(); }

TEST(OidcReturnTo, OnlyTheExactLoopbackCallbackIsAccepted) {
  const struct {
    const char *return_to;
    bool accepted;
  } cases[] = {
      {"http://127.0.0.1:50123/auth/callback", true},
      {"http://127.0.0.1:1024/auth/callback", true},
      {"http://127.0.0.1:65535/auth/callback", true},
      {"https://evil.example/", false},
      {"http://localhost:50123/auth/callback", false},
      {"http://127.0.0.1:80/auth/callback", false},
      {"http://127.0.0.1:1023/auth/callback", false},
      {"http://127.0.0.1:65536/auth/callback", false},
      {"http://127.0.0.1:050123/auth/callback", false},
      {"http://127.0.0.1:/auth/callback", false},
      {"http://127.0.0.1:50123/auth/callback?x=1", false},
      {"http://127.0.0.1:50123/auth/callback#x", false},
      {"http://127.0.0.1:50123/auth/callback/", false},
      {"http://u@127.0.0.1:50123/auth/callback", false},
      {"http://127.0.0.1:50123@evil.example/auth/callback", false},
      {"https://127.0.0.1:50123/auth/callback", false},
  };
  for (const auto &[return_to, accepted] : cases) EXPECT_EQ(is_loopback_return_to(return_to), accepted) << return_to;
}

TEST(OidcStart, RefusesOtherReturnAddressesWithoutRedirecting) {
  OidcService service;
  auto client = service.client();
  const std::vector<std::string> refused = {"return_to=https%3A%2F%2Fevil.example%2F",
                                  "return_to=http%3A%2F%2Flocalhost%3A50123%2Fauth%2Fcallback",
                                  "return_to=http%3A%2F%2F127.0.0.1%3A80%2Fauth%2Fcallback",
                                  "return_to=" + percent_encode(kLoopbackReturn + "?x=1"),
                                  desktop_start_query() + "&x=1", desktop_start_query() + "&" + desktop_start_query(),
                                  "x=1", "return_to="};
  for (const auto &query : refused) {
    auto answer = client.Get("/api/oidc/local/start?" + query);
    ASSERT_TRUE(answer) << query;
    EXPECT_EQ(answer->status, 400) << query;
    EXPECT_EQ(body_of(answer).value("code", ""), "invalid_request") << query;
    EXPECT_FALSE(answer->has_header("Location")) << query;
  }
}

TEST(OidcDesktop, HandoffCodeWorksOnceAndOnlyWithin60Seconds) {
  OidcService service;
  const std::string code = desktop_code(service, "ada");

  auto first = redeem(service, code);
  ASSERT_EQ(first->status, 200) << first->body;
  const Json tokens = body_of(first);
  EXPECT_TRUE(tokens.at("enrol").get<bool>());
  EXPECT_TRUE(service.tokens().verify_access(tokens.at("access_token")));
  EXPECT_TRUE(service.tokens().verify_refresh(tokens.at("refresh_token")));

  const std::string late = desktop_code(service, "ada");
  service.clock().advance(61s);
  for (const std::string &refused : std::vector<std::string>{code, late, "forged-code", ""}) {
    auto answer = redeem(service, refused);
    EXPECT_EQ(answer->status, 400) << refused;
    EXPECT_EQ(body_of(answer), (Json{{"error", "This sign-in code is invalid or has expired"}, {"code", "invalid_code"}}));
  }
  const std::string unused = desktop_code(service, "ada");
  // Only the hash of a code is kept.
  const auto stored = [&](const std::string &value) {
    return service.db().read([&](Connection &c) {
      return c.scalar("SELECT count(*) FROM oidc_handoff_codes WHERE code_hash = ?", value);
    });
  };
  EXPECT_EQ(stored(sha256_hex(unused)), 1);
  EXPECT_EQ(stored(unused), 0);
  EXPECT_EQ(redeem(service, unused)->status, 200);
}

TEST(OidcDesktop, ProviderRefusalAndUnknownStateEndInAReadableError) {
  OidcService service;
  // (The test client hands header values back percent-decoded.)
  EXPECT_EQ(browser_sign_in(service, "ada", desktop_start_query(), "refuse"),
            kLoopbackReturn + "?sso_error=The identity provider did not sign you in.");

  auto forged = service.client().Get("/api/oidc/local/callback?state=forged&code=x");
  EXPECT_EQ(forged->status, 302);
  EXPECT_TRUE(location(forged).starts_with(service.origin() + "/login?sso_error=")) << location(forged);
}

TEST(OidcWeb, NewIdentityEnrolsOnceThenReturnsWithoutEnrolment) {
  OidcService service;
  const std::string first = browser_sign_in(service, "grace");
  const std::string fragment_start = service.origin() + "/auth/callback#access_token=";
  ASSERT_TRUE(first.starts_with(fragment_start)) << first;
  ASSERT_TRUE(first.ends_with("&enrol=1")) << first;
  const auto pairs = parse_query(first.substr(first.find('#') + 1));
  const std::string access_token = pairs.at("access_token");

  EXPECT_EQ(enrol(service, "", "grace")->status, 401);
  auto enrolled = enrol(service, access_token, "Grace");
  ASSERT_EQ(enrolled->status, 200) << enrolled->body;
  EXPECT_EQ(body_of(enrolled), (Json{{"username", "Grace"}}));
  auto again = enrol(service, access_token, "grace2");
  EXPECT_EQ(again->status, 409);
  EXPECT_EQ(body_of(again).value("error", ""), "This account is already set up");

  const std::string returning = browser_sign_in(service, "grace");
  EXPECT_TRUE(returning.starts_with(fragment_start)) << returning;
  EXPECT_EQ(returning.find("enrol"), std::string::npos) << returning;

  // Another new identity cannot take the name in another case.
  const std::string other = browser_sign_in(service, "ada");
  auto taken = enrol(service, parse_query(other.substr(other.find('#') + 1)).at("access_token"), "GRACE");
  EXPECT_EQ(taken->status, 409);
  EXPECT_EQ(body_of(taken).value("error", ""), "Username already taken");
}

TEST(OidcEnrol, PasswordAccountsCannotEnrol) {
  OidcService service;
  service.db().write([](Transaction &tx) {
    tx.run("INSERT INTO accounts (id, username, username_folded, classical_public_key, created_at) "
           "VALUES ('pw', 'pat', 'pat', 'key', '2026-01-01T00:00:00.000Z')");
  });
  auto answer = enrol(service, service.tokens().issue_access("pw"), "pat2");
  EXPECT_EQ(answer->status, 409);
}

TEST(TestIdentityProvider, CodeNeedsTheRightVerifierAndWorksOnce) {
  OidcService service;
  auto client = service.client();
  const std::string verifier = random_token(32);
  const std::string request = std::string("response_type=code&client_id=") + TestIdentityProvider::kClientId +
                              "&redirect_uri=" + percent_encode("/api/oidc/local/callback") +
                              "&state=s&nonce=n&code_challenge=" + pkce_challenge(verifier) +
                              "&code_challenge_method=S256";
  auto approve = [&] {
    auto form = client.Post(TestIdentityProvider::kAuthorizePath, request + "&user=ada&action=approve",
                            "application/x-www-form-urlencoded");
    return parse_query(query_of(location(form))).at("code");
  };
  TestIdentityProvider provider(service.db(), service.clock(), "/api/oidc/local/callback");
  EXPECT_FALSE(provider.exchange(approve(), "wrong-verifier"));
  const std::string code = approve();
  const auto identity = provider.exchange(code, verifier);
  ASSERT_TRUE(identity);
  EXPECT_EQ(identity->subject, "test-user:ada");
  EXPECT_EQ(identity->nonce, "n");
  EXPECT_FALSE(provider.exchange(code, verifier));

  // The page shows request values escaped, and refuses requests for another return address.
  auto escaped = client.Get(std::string(TestIdentityProvider::kAuthorizePath) + "?" +
                            request.substr(0, request.find("&state=")) + "&state=%22%3E%3Cb%3E" +
                            request.substr(request.find("&nonce=")));
  ASSERT_EQ(escaped->status, 200);
  EXPECT_NE(escaped->body.find("&quot;&gt;&lt;b&gt;"), std::string::npos);
  EXPECT_EQ(escaped->body.find("\"><b>"), std::string::npos);
  auto elsewhere = client.Get(std::string(TestIdentityProvider::kAuthorizePath) + "?" +
                              request.substr(0, request.find("&redirect_uri=")) +
                              "&redirect_uri=https%3A%2F%2Fevil.example%2F" + request.substr(request.find("&state=")));
  EXPECT_EQ(elsewhere->status, 400);
}

}  // namespace
