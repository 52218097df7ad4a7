/*
 * Checks the start address of a sign-in and builds the addresses for the browser's round trip.
 * start_address_problem accepts https for any host but http for loopback hosts only, and returns
 * nothing when the address passes. sign_in_address does not check again, so the address has to
 * pass first.
 */
#include "start_address.h"

#include <algorithm>
#include <cctype>

#include "url_codec.h"

namespace qls::sso {
namespace {

constexpr std::string_view https_prefix = "https://";
constexpr std::string_view http_prefix = "http://";

bool is_blank_or_control(char c) {
  // Where char is signed, a byte such as 0xC3 would be negative without the cast and count as a
  // control character.
  const auto byte = static_cast<unsigned char>(c);
  return byte <= 0x20 || byte == 0x7F;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// `authority` is host[:port]; true for 127.0.0.1, [::1] and localhost.
bool is_loopback_authority(std::string_view authority) {
  std::string_view host = authority;
  // A colon starts a port only if no ']' follows it: "[::1]" stays whole, while "[::1]:80" splits
  // into "[::1]" and "80".
  if (const auto colon = authority.rfind(':');
      colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
    const auto port = authority.substr(colon + 1);
    const bool digits_only =
        !port.empty() && std::all_of(port.begin(), port.end(), [](char c) {
          return std::isdigit(static_cast<unsigned char>(c)) != 0;
        });
    // An empty port is refused too, as in "localhost:".
    if (!digits_only) return false;
    host = authority.substr(0, colon);
  }
  return host == "127.0.0.1" || host == "[::1]" || equals_ignoring_case(host, "localhost");
}

}  // namespace

std::optional<std::string> start_address_problem(std::string_view start_url) {
  const bool https = start_url.starts_with(https_prefix);
  if (!https && !start_url.starts_with(http_prefix)) {
    return "the sign-in address must be absolute";
  }
  // sign_in_address appends its own "?return_to=", which would end up inside an existing query or
  // fragment.
  if (start_url.find_first_of("?#") != std::string_view::npos) {
    return "the sign-in address may not carry a query string";
  }
  const auto rest = start_url.substr(https ? https_prefix.size() : http_prefix.size());
  // Ends at the first '/', so an '@' in the path is allowed while one before the host is refused.
  const auto authority = rest.substr(0, rest.find('/'));
  if (std::any_of(start_url.begin(), start_url.end(), is_blank_or_control) ||
      authority.find('@') != std::string_view::npos) {
    return "the sign-in address may not carry a user name, blanks or control characters";
  }
  if (!https && !is_loopback_authority(authority)) {
    return "the sign-in address must use https";
  }
  return std::nullopt;
}

std::string callback_address(std::uint16_t port) {
  return "http://127.0.0.1:" + std::to_string(port) + std::string(callback_path);
}

std::string sign_in_address(std::string_view start_url, std::uint16_t port) {
  // Encoded because the callback address is itself a URL, carried here as a query value.
  return std::string(start_url) + "?return_to=" + percent_encode(callback_address(port));
}

}  // namespace qls::sso
