/*
 * Runs the authorization-code sign-in with PKCE. start() stores a pending row and redirects to the
 * provider; finish() uses up that row, exchanges the provider's code and finds or creates the
 * account. A web sign-in then receives its session tokens in the redirect, while a desktop one
 * receives a hand-off code that redeem_handoff() turns into tokens. The pending row links the two
 * requests: it holds the return address, the verifier and the nonce under the hash of the state.
 */
#include "oidc_sign_in.h"

#include "crypto.h"
#include "encoding.h"
#include "json_fields.h"
#include "oidc_return_to.h"

namespace {

constexpr int64_t kPendingLifetimeMs = 10 * 60 * 1000;

// A federated identity that has not chosen its name and keys yet.
bool without_keys(Transaction &tx, const std::string &account_id) {
  return tx.scalar("SELECT 1 FROM accounts WHERE id = ? AND classical_public_key IS NULL", account_id).has_value();
}

int64_t unix_ms(TimePoint t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

// The raw query of the request target ("" when there is none).
std::string_view raw_query(const httplib::Request &http) {
  std::string_view target(http.target);
  auto question = target.find('?');
  return question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
}

}  // namespace

FederatedSignIn::FederatedSignIn(ServiceContext &context, std::shared_ptr<const TestIdentityProvider> provider)
    : context_(context), provider_(std::move(provider)), handoff_codes_(context.db, context.clock) {
  // The state is stored as a hash, since it only has to be recognised; the verifier and nonce are
  // stored as they are because finish() needs their values. The primary key on provider and
  // subject ties an identity to one account.
  context_.db.add_schema(R"sql(
CREATE TABLE IF NOT EXISTS oidc_pending_sign_ins (
  state_hash TEXT PRIMARY KEY,
  return_to TEXT,
  code_verifier TEXT NOT NULL,
  nonce TEXT NOT NULL,
  expires_at_ms INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS oidc_identities (
  provider TEXT NOT NULL,
  subject TEXT NOT NULL,
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  PRIMARY KEY (provider, subject)
);
CREATE INDEX IF NOT EXISTS oidc_identities_by_account ON oidc_identities(account_id);
)sql");
}

Json FederatedSignIn::providers() const {
  return Json::array({{{"id", kProviderId}, {"display_name", kProviderName}}});
}

void FederatedSignIn::start(const ApiRequest &req, httplib::Response &res) const {
  // Desktop starts carry exactly one query, return_to; web starts none. A code is only ever
  // sent to the shell's loopback listener.
  std::optional<std::string> return_to;
  const auto query = raw_query(req.http);
  if (!query.empty()) {
    // Tests the raw text, so a second parameter is refused even if it is another return_to. These
    // errors are thrown, not redirected, as there is no accepted address to send them to yet.
    if (!query.starts_with("return_to=") || query.find('&') != std::string_view::npos)
      throw bad_request("The only query a sign-in start accepts is return_to");
    return_to = req.query_value("return_to");
    if (!return_to || !is_loopback_return_to(*return_to))
      throw bad_request("return_to must be the app's loopback sign-in address");
  }
  // Comes after the return_to checks because fail() redirects to that address.
  if (req.param("provider") != kProviderId) return fail(res, return_to, "That identity provider is not available.");

  const std::string state = random_token(32);
  const std::string code_verifier = random_token(32);
  const std::string nonce = random_token(16);
  context_.db.write([&](Transaction &tx) {
    // Each start also clears expired rows, so sign-ins that were never finished do not pile up.
    const int64_t now = unix_ms(context_.clock.now());
    tx.run("DELETE FROM oidc_pending_sign_ins WHERE expires_at_ms <= ?", now);
    tx.run("INSERT INTO oidc_pending_sign_ins (state_hash, return_to, code_verifier, nonce, expires_at_ms) "
           "VALUES (?,?,?,?,?)",
           sha256_hex(state), return_to, code_verifier, nonce, now + kPendingLifetimeMs);
  });
  // Only the challenge derived from the verifier goes through the browser; the verifier itself
  // stays in the pending row until finish() passes it to exchange().
  const std::string authorize = std::string(TestIdentityProvider::kAuthorizePath) +
                                "?response_type=code&client_id=" + TestIdentityProvider::kClientId +
                                "&redirect_uri=" + percent_encode(provider_return_path()) +
                                "&state=" + state + "&nonce=" + nonce +
                                "&code_challenge=" + pkce_challenge(code_verifier) + "&code_challenge_method=S256";
  res.set_redirect(authorize, 302);
}

// Looks up and deletes the row in a transaction of its own, which is complete before finish()
// checks anything else. A state is therefore used up even when a later step of the sign-in fails.
std::optional<FederatedSignIn::Pending> FederatedSignIn::take_pending(const std::string &state) const {
  if (state.empty() || state.size() > 256) return std::nullopt;
  const std::string hash = sha256_hex(state);
  return context_.db.write([&](Transaction &tx) -> std::optional<Pending> {
    Pending pending;
    int64_t expires_at_ms = 0;
    {
      Query q = tx.query(
          "SELECT return_to, code_verifier, nonce, expires_at_ms FROM oidc_pending_sign_ins WHERE state_hash = ?", hash);
      if (!q.next()) return std::nullopt;
      pending = {q.optional_text(0), q.text(1), q.text(2)};
      expires_at_ms = q.integer(3);
    }
    tx.run("DELETE FROM oidc_pending_sign_ins WHERE state_hash = ?", hash);
    // A sign-in started at 0 ms is refused from 600,000 ms on.
    if (expires_at_ms <= unix_ms(context_.clock.now())) return std::nullopt;
    return pending;
  });
}

void FederatedSignIn::finish(const ApiRequest &req, httplib::Response &res) const {
  const auto pending = take_pending(req.query_value("state").value_or(""));
  // Without a pending row the return address is unknown, so even a desktop sign-in ends at the web
  // login page here.
  if (!pending) return fail(res, std::nullopt, "That sign-in has expired or was already used. Please try again.");
  if (req.param("provider") != kProviderId) return fail(res, pending->return_to, "That identity provider is not available.");
  if (req.query_value("error")) return fail(res, pending->return_to, "The identity provider did not sign you in.");

  const auto identity = provider_->exchange(req.query_value("code").value_or(""), pending->code_verifier);
  // The nonce shows that the identity was issued for this very sign-in and not for another one.
  if (!identity || !constant_time_equal(identity->nonce, pending->nonce))
    return fail(res, pending->return_to, "The identity provider's answer could not be checked. Please try again.");

  // The account, if new, and its session or hand-off code are written in one transaction, so a
  // failure while issuing does not leave a new account behind. The redirect follows the write, so
  // the browser does not arrive with a code that is not stored yet.
  const std::string destination = context_.db.write([&](Transaction &tx) {
    const auto [account_id, enrol] = account_for(tx, identity->subject);
    if (pending->return_to) {
      // is_loopback_return_to() allows no query in the address, so "?" can simply be appended.
      return *pending->return_to + "?code=" + handoff_codes_.issue(tx, account_id);
    }
    const auto session = context_.tokens.issue_session(tx, account_id);
    // The tokens follow "#" because browsers do not send the fragment to the server when they
    // request the page.
    return context_.web_origin + "/auth/callback#access_token=" + percent_encode(session.access_token) +
           "&refresh_token=" + percent_encode(session.refresh_token) + (enrol ? "&enrol=1" : "");
  });
  res.set_redirect(destination, 302);
}

// Returns the account and whether it still has to enrol. That is true for a new account, and also
// for a returning one whose owner left before choosing keys.
std::pair<std::string, bool> FederatedSignIn::account_for(Transaction &tx, const std::string &subject) const {
  std::optional<std::string> account_id;
  {
    Query q = tx.query("SELECT account_id FROM oidc_identities WHERE provider = ? AND subject = ?", kProviderId, subject);
    if (q.next()) account_id = q.text(0);
  }
  if (!account_id) {
    account_id = new_uuid();
    // The account row goes in first, since the identity row refers to it.
    tx.run("INSERT INTO accounts (id, created_at) VALUES (?,?)", *account_id, context_.now_text());
    tx.run("INSERT INTO oidc_identities (provider, subject, account_id) VALUES (?,?,?)", kProviderId, subject,
           *account_id);
  }
  return {*account_id, without_keys(tx, *account_id)};
}

// Redirects to return_to as given, so callers must pass an address that start() has accepted, or
// none for the web login page.
void FederatedSignIn::fail(httplib::Response &res, const std::optional<std::string> &return_to,
                           const std::string &text) const {
  const std::string destination = return_to ? *return_to + "?sso_error=" + percent_encode(text)
                                            : context_.web_origin + "/login?sso_error=" + percent_encode(text);
  res.set_redirect(destination, 302);
}

Json FederatedSignIn::redeem_handoff(const ApiRequest &req) const {
  const Json body = req.json();
  const JsonFields fields(body, {"code"});
  const std::string code = fields.string("code", 256);
  // Redeeming and issuing share one transaction: if issuing the session throws, the code is not
  // used up.
  return context_.db.write([&](Transaction &tx) {
    const auto account_id = handoff_codes_.redeem(tx, code);
    if (!account_id) throw ApiError(400, "invalid_code", "This sign-in code is invalid or has expired");
    const auto session = context_.tokens.issue_session(tx, *account_id);
    return Json{{"access_token", session.access_token},
                {"refresh_token", session.refresh_token},
                {"enrol", without_keys(tx, *account_id)}};
  });
}
