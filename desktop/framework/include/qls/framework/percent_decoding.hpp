#pragma once

#include <string>
#include <string_view>

namespace qls::fw {

// Decodes the %XX escapes of an address path; a '%' not followed by two hex
// digits stays as it is.
std::string percent_decode(std::string_view text);

}  // namespace qls::fw
