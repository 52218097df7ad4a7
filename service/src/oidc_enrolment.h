#pragma once
// First-time enrolment of a federated identity: its user name and key record, accepted once,
// and only for an identity that signed in through a provider and has no keys yet.
#include "context.h"

// POST /api/oidc/enrol; answers {username}.
Json enrol_federated_account(ServiceContext &context, const ApiRequest &req);
