#pragma once
// Password change at the service (/api/auth/rotation-manifest, /api/auth/rotate-credentials).
#include "context.h"
#include "router.h"

void register_rotation_routes(Router &router, ServiceContext &context);
