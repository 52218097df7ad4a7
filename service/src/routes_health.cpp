/*
 * Answers GET /api/health with a fixed status, without sign-in or database access.
 */
#include "routes.h"

void register_health_routes(Router &router, ServiceContext &) {
  router.add("GET", "/api/health", BodyKind::none,
             [](ApiRequest &, httplib::Response &res) { send_json(res, 200, {{"status", "ok"}}); });
}
