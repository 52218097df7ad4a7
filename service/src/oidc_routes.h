#pragma once
// The identity-provider family under /api/oidc/, and the small test identity provider that the
// service carries so that federated sign-in runs end to end on this machine.
#include "context.h"
#include "router.h"

void register_oidc_routes(Router &router, ServiceContext &context);
