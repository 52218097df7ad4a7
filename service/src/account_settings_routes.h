#pragma once
// The account settings record (/api/auth/settings): synced defaults and the label library.
#include "context.h"
#include "router.h"

void register_account_settings_routes(Router &router, ServiceContext &context);
