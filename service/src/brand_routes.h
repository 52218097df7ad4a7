#pragma once
// The account brand (/api/auth/brand, /api/auth/brand/logo) and the public logo address that
// published maps link to.
#include "context.h"
#include "router.h"

void register_brand_routes(Router &router, ServiceContext &context);
