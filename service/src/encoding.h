#pragma once
// Text encodings used on the wire: Base64 (standard, padded), URL-safe Base64 (unpadded),
// lower-case hex and percent-encoding.
#include <optional>
#include <string>
#include <string_view>

std::string base64_encode(std::string_view bytes);
// Strict: standard alphabet, padding required, no whitespace.
std::optional<std::string> base64_decode(std::string_view text);
std::string base64url_encode(std::string_view bytes);
std::optional<std::string> base64url_decode(std::string_view text);

std::string hex_encode(std::string_view bytes);
bool is_lower_hex(std::string_view text, size_t length);

// Decodes %XX escapes; a malformed escape gives nullopt. With plus_as_space, "+" becomes a blank
// (query strings); in path segments "+" stays itself.
std::optional<std::string> percent_decode(std::string_view text, bool plus_as_space);
std::string percent_encode(std::string_view text);

// Characters as a person counts them: the code points of UTF-8 text.
size_t utf8_code_points(std::string_view text);
