#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qls::sso {

inline constexpr std::string_view callback_path = "/auth/callback";

// Why a provider start address may not be opened in the browser, or nothing
// when it may. The browser is given only https addresses (http only on this
// machine), without a user name, blanks or control characters.
std::optional<std::string> start_address_problem(std::string_view start_url);

// The loopback address the browser comes back to for `port`.
std::string callback_address(std::uint16_t port);

// `start_url` with the percent-encoded callback address as `return_to`.
std::string sign_in_address(std::string_view start_url, std::uint16_t port);

}  // namespace qls::sso
