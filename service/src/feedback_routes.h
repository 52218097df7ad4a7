#pragma once
// Feedback to the maker: before sign-in as JSON (/api/public/marketing/feedback), signed in as
// multipart form data with up to three files (/api/auth/feedback).
#include "context.h"
#include "router.h"

void register_feedback_routes(Router &router, ServiceContext &context);
