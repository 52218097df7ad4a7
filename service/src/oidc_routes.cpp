/*
 * Builds the sign-in flow and the test provider once and binds their methods to routes. The
 * handlers hold shared pointers to both objects, which keeps them alive after this function
 * returns.
 */
#include "oidc_routes.h"

#include <memory>

#include "oidc_enrolment.h"
#include "oidc_sign_in.h"
#include "oidc_test_provider.h"

void register_oidc_routes(Router &router, ServiceContext &context) {
  // The provider lives on this service's own origin, so its return address is a path.
  auto provider =
      std::make_shared<TestIdentityProvider>(context.db, context.clock, FederatedSignIn::provider_return_path());
  // The flow gets the same provider instance that serves the sign-in page below, and exchanges its
  // codes there.
  auto sign_in = std::make_shared<FederatedSignIn>(context, provider);

  router.add("GET", "/api/oidc/providers", BodyKind::none,
             [sign_in](ApiRequest &, httplib::Response &res) { send_json(res, 200, sign_in->providers()); });
  router.add("GET", "/api/oidc/{provider}/start", BodyKind::none,
             [sign_in](ApiRequest &req, httplib::Response &res) { sign_in->start(req, res); });
  router.add("GET", "/api/oidc/{provider}/callback", BodyKind::none,
             [sign_in](ApiRequest &req, httplib::Response &res) { sign_in->finish(req, res); });
  router.add("POST", "/api/oidc/handoff", BodyKind::json,
             [sign_in](ApiRequest &req, httplib::Response &res) { send_json(res, 200, sign_in->redeem_handoff(req)); });
  // Enrolment needs no sign-in object, only the context, which is captured by reference and must
  // outlive the router.
  router.add("POST", "/api/oidc/enrol", BodyKind::json, [&context](ApiRequest &req, httplib::Response &res) {
    send_json(res, 200, enrol_federated_account(context, req));
  });

  router.add("GET", TestIdentityProvider::kAuthorizePath, BodyKind::none,
             [provider](ApiRequest &req, httplib::Response &res) { provider->show_sign_in_page(req, res); });
  // Same path as the page above; the body is taken as raw bytes because an HTML form does not post
  // JSON.
  router.add("POST", TestIdentityProvider::kAuthorizePath, BodyKind::bytes,
             [provider](ApiRequest &req, httplib::Response &res) { provider->handle_sign_in_form(req, res); });
}
