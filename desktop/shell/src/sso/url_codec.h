#pragma once

#include <string>
#include <string_view>

namespace qls::sso {

// Bytes as UTF-8 text; every invalid sequence becomes U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// Keeps A-Z, a-z, 0-9 and "-._~"; every other byte becomes %XX (upper-case hex).
std::string percent_encode(std::string_view text);

// application/x-www-form-urlencoded value decoding: '+' is a blank, %XX a byte,
// a '%' without two hex digits stays as it is. The result is lossy UTF-8.
std::string form_decode(std::string_view value);

}  // namespace qls::sso
