#pragma once
// The notification inbox and its preferences (/api/notifications...), each scoped to the signed-in
// account; in test mode also /__test/notifications, which records one for a named account.
#include "context.h"
#include "router.h"

void register_notification_routes(Router &router, ServiceContext &context);
