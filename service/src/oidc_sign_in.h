#pragma once
// Federated sign-in as the service runs it: the start address that sends the browser to the
// identity provider, the provider's return, and the redemption of a desktop hand-off code.
// A desktop sign-in ends at the shell's loopback listener with a one-time code; a web sign-in
// ends on the web app's own origin with tokens in the address fragment.
#include <memory>
#include <optional>
#include <string>

#include "context.h"
#include "oidc_handoff_codes.h"
#include "oidc_test_provider.h"

class FederatedSignIn {
 public:
  static constexpr const char *kProviderId = "local";
  static constexpr const char *kProviderName = "Test identity provider";

  FederatedSignIn(ServiceContext &context, std::shared_ptr<const TestIdentityProvider> provider);

  // The address the provider sends the browser back to.
  static std::string provider_return_path() { return std::string("/api/oidc/") + kProviderId + "/callback"; }

  Json providers() const;
  // GET /api/oidc/{provider}/start
  void start(const ApiRequest &req, httplib::Response &res) const;
  // GET /api/oidc/{provider}/callback
  void finish(const ApiRequest &req, httplib::Response &res) const;
  // POST /api/oidc/handoff
  Json redeem_handoff(const ApiRequest &req) const;

 private:
  struct Pending {
    std::optional<std::string> return_to;  // desktop: the loopback address
    std::string code_verifier;
    std::string nonce;
  };
  std::optional<Pending> take_pending(const std::string &state) const;
  void fail(httplib::Response &res, const std::optional<std::string> &return_to, const std::string &text) const;
  // The account of a provider identity, made on first sight; true when it has no keys yet.
  std::pair<std::string, bool> account_for(Transaction &tx, const std::string &subject) const;

  ServiceContext &context_;
  std::shared_ptr<const TestIdentityProvider> provider_;
  HandoffCodes handoff_codes_;
};
