/*
 * Runs the provider's half of an authorization-code sign-in, from the sign-in page to the
 * redemption of the code. The page carries the request along in hidden form fields, so nothing is
 * stored until the form comes back, and the form handler checks those fields again before acting
 * on them. An approved form leaves one row in test_idp_codes, keyed by the hash of a random code,
 * while the browser takes the code itself back to the client. The exchange finds the row by the
 * same hash, deletes it, and returns the identity only if the lifetime and the PKCE verifier hold.
 */
#include "oidc_test_provider.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "crypto.h"
#include "encoding.h"

namespace {

constexpr int64_t kCodeLifetimeMs = 60 * 1000;
constexpr size_t kMaxUserName = 40;

int64_t unix_ms(TimePoint t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

// Escapes in one pass over the input, so the ampersands it adds are not escaped again. Quotes are
// covered too because sign_in_form puts the result inside double-quoted attributes: a"b becomes
// a&quot;b and cannot end the value early.
std::string html_escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// Counts bytes, 1 to 40 of them. The cast matters: std::isalnum is undefined for a negative char,
// which a byte of a UTF-8 letter can be.
bool is_user_name(std::string_view name) {
  return !name.empty() && name.size() <= kMaxUserName &&
         std::all_of(name.begin(), name.end(), [](char c) {
           return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
         });
}

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// The authorization request as the client sent it; every field must be there.
struct AuthorizationRequest {
  std::string state;
  std::string nonce;
  std::string code_challenge;
};

// A missing field reads as an empty one, so callers need a single test for both. The empty string
// is static because the function returns a reference; a found value is only good as long as the
// map.
const std::string &field(const std::map<std::string, std::string> &fields, const std::string &name) {
  static const std::string empty;
  auto found = fields.find(name);
  return found == fields.end() ? empty : found->second;
}

// Checks the page's query and the posted form alike. The client id and return address must match
// exactly, with no prefix or pattern matching.
std::optional<AuthorizationRequest> read_request(const std::map<std::string, std::string> &fields,
                                                 const std::string &redirect_uri) {
  AuthorizationRequest request{field(fields, "state"), field(fields, "nonce"), field(fields, "code_challenge")};
  // The length of 43 follows from S256: a SHA-256 digest has 32 bytes, or 256 bits, and unpadded
  // base64url at 6 bits a character needs 43 characters.
  const bool valid = field(fields, "response_type") == "code" &&
                     field(fields, "client_id") == TestIdentityProvider::kClientId &&
                     field(fields, "redirect_uri") == redirect_uri &&
                     field(fields, "code_challenge_method") == "S256" && !request.state.empty() &&
                     !request.nonce.empty() && request.code_challenge.size() == 43;
  if (!valid) return std::nullopt;
  return request;
}

// Inserts the body as it is, so callers must escape request data first. The no-store header keeps
// caches from holding a page whose hidden fields carry a state and a nonce.
void send_page(httplib::Response &res, int status, const std::string &body) {
  res.status = status;
  res.set_header("Cache-Control", "no-store");
  res.set_content("<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\">"
                  "<title>Test identity provider</title></head><body>" + body + "</body></html>",
                  "text/html; charset=utf-8");
}

std::string sign_in_form(const std::map<std::string, std::string> &fields, const std::string &error) {
  std::string hidden;
  // These are the fields read_request looks at. One left out here would make the posted form fail
  // the check that the page's own query had passed.
  for (const char *name : {"response_type", "client_id", "redirect_uri", "state", "nonce", "code_challenge",
                           "code_challenge_method"}) {
    hidden += "<input type=\"hidden\" name=\"" + std::string(name) + "\" value=\"" +
              html_escape(field(fields, name)) + "\">";
  }
  std::string body = "<h1>Test identity provider</h1>"
                     "<p>Sign in as a test user. Any name is one person; the same name is the same "
                     "person next time.</p>";
  if (!error.empty()) body += "<p role=\"alert\">" + html_escape(error) + "</p>";
  // The approve button comes first because browsers use a form's first submit button when Enter is
  // pressed in the text field.
  body += "<form method=\"post\" action=\"" + std::string(TestIdentityProvider::kAuthorizePath) + "\">" + hidden +
          "<label>Test user <input name=\"user\" autocomplete=\"off\" autofocus></label> "
          "<button type=\"submit\" name=\"action\" value=\"approve\">Sign in</button> "
          "<button type=\"submit\" name=\"action\" value=\"refuse\">Refuse</button></form>";
  return body;
}

}  // namespace

std::string pkce_challenge(const std::string &code_verifier) { return base64url_encode(sha256(code_verifier)); }

TestIdentityProvider::TestIdentityProvider(Database &db, const Clock &clock, std::string redirect_uri)
    : db_(db), clock_(clock), redirect_uri_(std::move(redirect_uri)) {
  // A row keeps what exchange needs later: the subject and nonce to hand back, the challenge to
  // compare and the expiry. The code is present only as a hash.
  db_.add_schema(R"sql(
CREATE TABLE IF NOT EXISTS test_idp_codes (
  code_hash TEXT PRIMARY KEY,
  subject TEXT NOT NULL,
  code_challenge TEXT NOT NULL,
  nonce TEXT NOT NULL,
  expires_at_ms INTEGER NOT NULL
);
)sql");
}

void TestIdentityProvider::show_sign_in_page(const ApiRequest &req, httplib::Response &res) const {
  if (!read_request(req.query, redirect_uri_)) {
    return send_page(res, 400, "<h1>Test identity provider</h1><p>This sign-in request is not valid.</p>");
  }
  send_page(res, 200, sign_in_form(req.query, ""));
}

void TestIdentityProvider::handle_sign_in_form(const ApiRequest &req, httplib::Response &res) const {
  const auto fields = parse_query(req.body);
  const auto request = read_request(fields, redirect_uri_);
  if (!request) {
    return send_page(res, 400, "<h1>Test identity provider</h1><p>This sign-in request is not valid.</p>");
  }
  // The state goes first, so that either outcome can be appended with "&". This relies on the
  // registered address having no query of its own.
  const std::string back = redirect_uri_ + "?state=" + percent_encode(request->state);
  // Anything but "approve", a missing action included, counts as a refusal.
  if (field(fields, "action") != "approve") {
    return res.set_redirect(back + "&error=access_denied", 302);
  }
  // Lowercased before the check and the insert, so "Alice" and "alice" both become the subject
  // "test-user:alice".
  const std::string user = lower(field(fields, "user"));
  if (!is_user_name(user)) {
    // The form is built again from the posted fields, so the user can correct the name without
    // starting the sign-in over.
    return send_page(res, 400, sign_in_form(fields, "Type a name of letters, digits, dot, dash or underscore."));
  }
  const std::string code = random_token(32);
  db_.write([&](Transaction &tx) {
    const int64_t now = unix_ms(clock_.now());
    // Clears out codes that were never redeemed. The boundary is the one exchange uses: a code
    // issued at 1,000,000 ms expires at 1,060,000 and is already dead at that millisecond.
    tx.run("DELETE FROM test_idp_codes WHERE expires_at_ms <= ?", now);
    tx.run("INSERT INTO test_idp_codes (code_hash, subject, code_challenge, nonce, expires_at_ms) VALUES (?,?,?,?,?)",
           sha256_hex(code), "test-user:" + user, request->code_challenge, request->nonce, now + kCodeLifetimeMs);
  });
  res.set_redirect(back + "&code=" + percent_encode(code), 302);
}

std::optional<ProviderIdentity> TestIdentityProvider::exchange(const std::string &code,
                                                               const std::string &code_verifier) const {
  const std::string hash = sha256_hex(code);
  return db_.write([&](Transaction &tx) -> std::optional<ProviderIdentity> {
    // The values are copied out of the row because the inner block ends the query before the row
    // is deleted.
    ProviderIdentity identity;
    std::string challenge;
    int64_t expires_at_ms = 0;
    {
      Query q = tx.query("SELECT subject, nonce, code_challenge, expires_at_ms FROM test_idp_codes WHERE code_hash = ?",
                         hash);
      if (!q.next()) return std::nullopt;
      identity = {q.text(0), q.text(1)};
      challenge = q.text(2);
      expires_at_ms = q.integer(3);
    }
    // Deleted before the expiry and verifier checks, so a late attempt or one with the wrong
    // verifier uses the code up as well. Lookup and deletion share one write transaction.
    tx.run("DELETE FROM test_idp_codes WHERE code_hash = ?", hash);
    if (expires_at_ms <= unix_ms(clock_.now())) return std::nullopt;
    if (!constant_time_equal(pkce_challenge(code_verifier), challenge)) return std::nullopt;
    return identity;
  });
}
