#pragma once
// A small identity provider inside the service, so that federated sign-in runs end to end
// without an outside provider. Its sign-in page signs in "test users": any name typed there is
// one person, the same name the same person next time. It speaks the authorization-code flow
// with PKCE (S256) and a nonce, to the one client the service registers with it.
#include <optional>
#include <string>

#include "api_request.h"
#include "clock.h"
#include "database.h"

struct ProviderIdentity {
  std::string subject;
  std::string nonce;
};

class TestIdentityProvider {
 public:
  static constexpr const char *kAuthorizePath = "/api/test-idp/authorize";
  static constexpr const char *kClientId = "quorrelstead";

  TestIdentityProvider(Database &db, const Clock &clock, std::string redirect_uri);

  // GET: the provider's sign-in page for an authorization request.
  void show_sign_in_page(const ApiRequest &req, httplib::Response &res) const;
  // POST: the page's form; sends the browser back to the client with a code or an error.
  void handle_sign_in_form(const ApiRequest &req, httplib::Response &res) const;

  // The identity behind a code, for the verifier whose challenge the request carried. A code
  // works once and for 60 seconds.
  std::optional<ProviderIdentity> exchange(const std::string &code, const std::string &code_verifier) const;

 private:
  Database &db_;
  const Clock &clock_;
  std::string redirect_uri_;
};

// The PKCE S256 challenge of a verifier.
std::string pkce_challenge(const std::string &code_verifier);
