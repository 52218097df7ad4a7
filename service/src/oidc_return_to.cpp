/*
 * Accepts an address by matching its fixed start and end and checking that what lies between is a
 * port number.
 */
#include "oidc_return_to.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

constexpr std::string_view kPrefix = "http://127.0.0.1:";
constexpr std::string_view kSuffix = "/auth/callback";

}  // namespace

bool is_loopback_return_to(std::string_view return_to) {
  if (!return_to.starts_with(kPrefix) || !return_to.ends_with(kSuffix)) return false;
  if (return_to.size() < kPrefix.size() + kSuffix.size()) return false;
  std::string_view port = return_to.substr(kPrefix.size(), return_to.size() - kPrefix.size() - kSuffix.size());
  // At most five digits, so std::stoi cannot overflow; 99999 gets past this line and fails the
  // range check below.
  if (port.empty() || port.size() > 5 || port.front() == '0') return false;
  if (!std::all_of(port.begin(), port.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    return false;
  int number = std::stoi(std::string(port));
  return number >= 1024 && number <= 65535;
}
