#pragma once
// Access tokens: signed three-part tokens (HS256) whose payload carries `sub` (the account id),
// `iat` and `exp`. Refresh tokens: random, stored only as SHA-256, not rotated on use.
#include <optional>
#include <string>

#include "clock.h"
#include "database.h"

struct SessionTokens {
  std::string access_token;
  std::string refresh_token;
};

class TokenService {
 public:
  TokenService(Database &db, const Clock &clock, std::string signing_key,
               int64_t access_ttl_seconds, int64_t refresh_ttl_seconds);

  std::string issue_access(const std::string &account_id) const;
  // The account id of a valid, unexpired access token.
  std::optional<std::string> verify_access(const std::string &token) const;

  SessionTokens issue_session(Transaction &tx, const std::string &account_id) const;
  // The account id of a known, unexpired refresh token.
  std::optional<std::string> verify_refresh(const std::string &token) const;
  void revoke_refresh_tokens(Transaction &tx, const std::string &account_id) const;

 private:
  Database &db_;
  const Clock &clock_;
  std::string signing_key_;
  int64_t access_ttl_;
  int64_t refresh_ttl_;
};

// The service's random secret, made at first start and kept in the database.
std::string load_or_create_secret(Database &db);
