/*
 * Fills one router with the routes of the endpoint families. The order of the calls matters only
 * between routes with the same method and the same literal positions, where match keeps the one
 * added first.
 */
#include "routes.h"

#include "account_settings_routes.h"
#include "brand_routes.h"
#include "feedback_routes.h"
#include "notifications_routes.h"
#include "oidc_routes.h"
#include "rotation_routes.h"
#include "support_messages_routes.h"

void register_all_routes(Router &router, ServiceContext &context) {
  register_health_routes(router, context);
  register_accounts_routes(router, context);
  register_oidc_routes(router, context);
  register_unlock_method_routes(router, context);
  register_rotation_routes(router, context);
  register_account_settings_routes(router, context);
  register_support_message_routes(router, context);
  register_feedback_routes(router, context);
  register_notification_routes(router, context);
  register_brand_routes(router, context);
  register_vault_routes(router, context);
  register_version_routes(router, context);
  register_attachment_routes(router, context);
  register_share_routes(router, context);
  register_publication_routes(router, context);
  register_storage_routes(router, context);
  // Read once, at registration: changing test_hooks later neither adds nor removes these routes.
  if (context.test_hooks) register_test_routes(router, context);
}
