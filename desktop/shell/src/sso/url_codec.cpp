/*
 * Converts text between raw bytes, UTF-8 and the percent-encoded forms used in addresses. Decoding
 * runs in two steps: form_decode first rebuilds the raw bytes and then passes the whole result to
 * utf8_lossy, because one character may be spread over several %XX groups. utf8_lossy walks the
 * bytes with sequence_length, whose sign tells it whether to copy a sequence or to replace it.
 * percent_encode works byte by byte and does not check that its input is UTF-8.
 */
#include "url_codec.h"

#include <cstdint>
#include <optional>

namespace qls::sso {
namespace {

constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the well-formed sequence at `at`, or the length of its longest
// valid prefix negated (at least -1) when the sequence is broken there.
int sequence_length(std::string_view bytes, std::size_t at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  if (lead < 0x80) return 1;
  int length = 0;
  // These bounds apply to the second byte alone. E0 and F0 raise the minimum so that overlong
  // forms are refused: E0 80 fails at once, while E0 A0 may go on.
  unsigned char second_min = 0x80;
  unsigned char second_max = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) second_min = 0xA0;
    if (lead == 0xED) second_max = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) second_min = 0x90;
    if (lead == 0xF4) second_max = 0x8F;  // nothing above U+10FFFF
  } else {
    return -1;
  }
  for (int i = 1; i < length; ++i) {
    // Exactly i bytes were good so far, so -i makes the caller skip them and look at the offending
    // byte again as a new lead. E2 82 41 gives -2: one replacement character, then "A".
    if (at + i >= bytes.size()) return -i;
    const auto byte = static_cast<unsigned char>(bytes[at + i]);
    const bool fits = i == 1 ? (byte >= second_min && byte <= second_max) : is_continuation(byte);
    if (!fits) return -i;
  }
  return length;
}

std::optional<std::uint8_t> hex_value(char digit) {
  if (digit >= '0' && digit <= '9') return static_cast<std::uint8_t>(digit - '0');
  if (digit >= 'a' && digit <= 'f') return static_cast<std::uint8_t>(digit - 'a' + 10);
  if (digit >= 'A' && digit <= 'F') return static_cast<std::uint8_t>(digit - 'A' + 10);
  return std::nullopt;
}

}  // namespace

std::string utf8_lossy(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  std::size_t at = 0;
  while (at < bytes.size()) {
    const int length = sequence_length(bytes, at);
    if (length > 0) {
      text.append(bytes.substr(at, static_cast<std::size_t>(length)));
      at += static_cast<std::size_t>(length);
    } else {
      text.append(replacement_character);
      // A broken sequence is at least -1, so the position moves forward on each pass and the loop
      // ends.
      at += static_cast<std::size_t>(-length);
    }
  }
  return text;
}

std::string percent_encode(std::string_view text) {
  static constexpr char hex_digits[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(text.size() * 3);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                            byte == '_' || byte == '~';
    if (unreserved) {
      encoded.push_back(c);
    } else {
      encoded.push_back('%');
      encoded.push_back(hex_digits[byte >> 4]);
      encoded.push_back(hex_digits[byte & 0x0F]);
    }
  }
  return encoded;
}

std::string form_decode(std::string_view value) {
  std::string bytes;
  bytes.reserve(value.size());
  for (std::size_t at = 0; at < value.size(); ++at) {
    const char c = value[at];
    if (c == '+') {
      bytes.push_back(' ');
      continue;
    }
    // Both digits must lie inside the value, so "%4" at the end is kept as typed, while "%41"
    // becomes "A".
    if (c == '%' && at + 2 < value.size()) {
      const auto high = hex_value(value[at + 1]);
      const auto low = hex_value(value[at + 2]);
      if (high && low) {
        bytes.push_back(static_cast<char>((*high << 4) | *low));
        at += 2;
        continue;
      }
    }
    bytes.push_back(c);
  }
  return utf8_lossy(bytes);
}

}  // namespace qls::sso
