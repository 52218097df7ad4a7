/*
 * Finds the account behind a bearer token, checking the token first and the account's row second.
 */
#include "context.h"

AuthenticatedAccount ServiceContext::authenticate(const ApiRequest &request,
                                                  bool allow_without_keys) const {
  std::string header = request.http.get_header_value("Authorization");
  constexpr std::string_view prefix = "Bearer ";
  // The size test also refuses a header with nothing after the prefix.
  if (header.size() <= prefix.size() || header.compare(0, prefix.size(), prefix) != 0)
    throw unauthorized("Sign-in required");
  auto account_id = tokens.verify_access(header.substr(prefix.size()));
  if (!account_id) throw unauthorized("Your session has expired — please sign in again");
  auto account = db.read([&](Connection &c) -> std::optional<AuthenticatedAccount> {
    Query q = c.query("SELECT username, classical_public_key IS NOT NULL FROM accounts WHERE id = ?",
                      *account_id);
    // A token can outlive its account; a missing row gets the same answer as an expired token.
    if (!q.next()) return std::nullopt;
    if (!q.integer(1) && !allow_without_keys)
      throw ApiError(403, "setup_required", "Finish setting up your account first");
    return AuthenticatedAccount{*account_id, q.optional_text(0)};
  });
  if (!account) throw unauthorized("Your session has expired — please sign in again");
  return *account;
}
