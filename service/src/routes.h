#pragma once
// Every endpoint family registers its routes from its own file. A new family adds its
// register_<family>_routes function and one line in register_all_routes.
#include "context.h"
#include "router.h"

void register_health_routes(Router &router, ServiceContext &context);
void register_accounts_routes(Router &router, ServiceContext &context);
void register_unlock_method_routes(Router &router, ServiceContext &context);
void register_vault_routes(Router &router, ServiceContext &context);
void register_version_routes(Router &router, ServiceContext &context);
void register_attachment_routes(Router &router, ServiceContext &context);
void register_share_routes(Router &router, ServiceContext &context);
void register_publication_routes(Router &router, ServiceContext &context);
void register_storage_routes(Router &router, ServiceContext &context);
void register_test_routes(Router &router, ServiceContext &context);

void register_all_routes(Router &router, ServiceContext &context);
