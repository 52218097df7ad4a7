/*
 * Checks, repairs and trims UTF-8 text by walking it one sequence at a time. The three public
 * functions share decode_one and differ in what they do with a malformed sequence: is_valid_utf8
 * stops, to_utf8_lossy replaces a byte, and trim_white_space keeps it as text. Each goes forward
 * by at least one byte per step, so the loops end on any input.
 */
#include "local_store/unicode_text.hpp"

#include <cstdint>
#include <optional>

namespace qls::local_store {
namespace {

struct Decoded {
  char32_t code_point;
  std::size_t length;
};

// Decodes one well-formed UTF-8 sequence at the start of `text` (no overlong
// forms, no surrogates, nothing above U+10FFFF).
std::optional<Decoded> decode_one(std::string_view text) {
  const auto byte = [&](std::size_t index) { return static_cast<std::uint8_t>(text[index]); };
  // The text must not be empty; the callers' loops see to that.
  const auto lead = byte(0);
  if (lead < 0x80) return Decoded{lead, 1};
  std::size_t length;
  char32_t code_point;
  char32_t smallest;
  // The lead byte's high bits give the length and its low bits start the code point. `smallest` is
  // the first value that really needs that length.
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code_point = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code_point = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code_point = lead & 0x07, smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() < length) return std::nullopt;
  for (std::size_t index = 1; index < length; ++index) {
    if ((byte(index) & 0xC0) != 0x80) return std::nullopt;
    // Each continuation byte adds six bits: for C3 A9, 0x03 shifted by six is 0xC0, and with 0x29
    // that makes 0xE9.
    code_point = (code_point << 6) | (byte(index) & 0x3F);
  }
  // Overlong forms fail the first test: C0 AF decodes to 0x2F, below the 0x80 that two bytes
  // require.
  if (code_point < smallest || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) {
    return std::nullopt;
  }
  return Decoded{code_point, length};
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
  while (!text.empty()) {
    if (static_cast<unsigned char>(text.front()) < 0x80) {
      text.remove_prefix(1);
      continue;
    }
    const auto decoded = decode_one(text);
    if (!decoded) return false;
    text.remove_prefix(decoded->length);
  }
  return true;
}

std::string to_utf8_lossy(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  while (!bytes.empty()) {
    if (const auto decoded = decode_one(bytes)) {
      text.append(bytes.substr(0, decoded->length));
      bytes.remove_prefix(decoded->length);
    } else {
      // Only one byte is skipped, so a valid sequence right after a bad byte is still found. A
      // cut-off E2 82 therefore gives two replacement characters, and the result can grow longer
      // than the input.
      text.append("\xEF\xBF\xBD");
      bytes.remove_prefix(1);
    }
  }
  return text;
}

std::string trim_white_space(std::string_view text) {
  std::size_t start = 0;
  std::size_t end = 0;  // one past the last character that is not white space
  bool seen_text = false;
  std::size_t position = 0;
  while (position < text.size()) {
    const auto decoded = decode_one(text.substr(position));
    const std::size_t length = decoded ? decoded->length : 1;
    // A byte that does not decode counts as text, so it is not trimmed from either end.
    if (!decoded || !is_white_space(decoded->code_point)) {
      if (!seen_text) start = position;
      seen_text = true;
      // Only text moves the end, so inner white space stays: " a b " gives start 1 and end 4,
      // hence "a b".
      end = position + length;
    }
    position += length;
  }
  return seen_text ? std::string(text.substr(start, end - start)) : std::string();
}

}  // namespace qls::local_store
