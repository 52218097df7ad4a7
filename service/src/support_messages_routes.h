#pragma once
// Support messaging (/api/messages..., /api/public/admin-key): threads sealed in the page for
// the user and the support team; the service keeps only sealed texts and key envelopes.
#include "context.h"
#include "router.h"

void register_support_message_routes(Router &router, ServiceContext &context);
