#pragma once
// The state every route family shares: settings, database, object store, clock, tokens,
// presigned addresses and (in test mode) the test hooks. Families are registered with it through
// their own register_<family>_routes function (routes.h).
#include <functional>
#include <optional>
#include <string>

#include "api_request.h"
#include "clock.h"
#include "database.h"
#include "object_store.h"
#include "presign.h"
#include "settings.h"
#include "tokens.h"

class TestHooks;

struct AuthenticatedAccount {
  std::string id;
  std::optional<std::string> username;  // absent for a federated identity without keys yet
};

// Brand details shown on published pages; filled by the brand family when it is present.
struct PublicBrand {
  std::optional<std::string> tagline;
  std::optional<std::string> logo_url;
};

struct ServiceContext {
  const Settings &settings;
  Database &db;
  ObjectStore &store;
  Clock &clock;
  TokenService &tokens;
  Presigner &presigner;
  TestHooks *test_hooks = nullptr;  // only in test mode
  std::string public_origin;        // absolute origin of this service
  std::string web_origin;           // absolute origin of the web app (share and publish links)
  std::function<PublicBrand(const std::string &account_id)> brand_for_account =
      [](const std::string &) { return PublicBrand{}; };

  std::string now_text() const { return format_time(clock.now()); }

  // The signed-in account of a bearer request. Missing, invalid or expired tokens (and tokens
  // of deleted accounts) are 401; an account that has no keys yet is 403 setup_required unless
  // allow_without_keys is set.
  AuthenticatedAccount authenticate(const ApiRequest &request, bool allow_without_keys = false) const;
};
