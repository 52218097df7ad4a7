#pragma once
// One-time codes that carry a desktop sign-in from the browser to the app: URL-safe, stored only
// as SHA-256, valid for 60 seconds, gone after the first redemption.
#include <optional>
#include <string>

#include "clock.h"
#include "database.h"

class HandoffCodes {
 public:
  HandoffCodes(Database &db, const Clock &clock);

  std::string issue(Transaction &tx, const std::string &account_id) const;
  // The account of a known, unexpired, unused code; the code is used up either way.
  std::optional<std::string> redeem(Transaction &tx, const std::string &code) const;

 private:
  const Clock &clock_;
};
