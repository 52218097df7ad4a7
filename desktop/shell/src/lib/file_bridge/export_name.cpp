/*
 * Derives a proposed file name from an untyped header value, and a dialog filter from that name.
 * The name passes through a chain in which each step relies on the one before: ASCII check, strict
 * Base64, UTF-8 check, removal of control characters, then the last path component. A value that
 * fails a check is replaced whole by the default name, never repaired.
 */
#include "file_bridge/export_name.hpp"

#include <array>
#include <cstdint>

#include "local_store/unicode_text.hpp"

namespace qls::file_bridge {
namespace {

bool is_header_text(std::string_view value) {
  for (const char c : value) {
    // Bytes from 0x80 up are refused whether char is signed or not: they are either negative, so
    // below 0x20, or above 0x7E.
    if (c != '\t' && (c < 0x20 || c > 0x7E)) return false;
  }
  return true;
}

int base64_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Standard Base64 in canonical form only: padded to whole quads, '=' only at
// the end, and no stray bits in the last symbol.
std::optional<std::string> decode_base64_canonical(std::string_view text) {
  // Empty text passes and decodes to an empty string, which suggested_export_name later replaces
  // with the default.
  if (text.size() % 4 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t quad = 0; quad < text.size(); quad += 4) {
    const bool last = quad + 4 == text.size();
    std::array<int, 4> values{};
    int padding = 0;
    for (std::size_t index = 0; index < 4; ++index) {
      const char c = text[quad + index];
      if (c == '=') {
        if (!last || index < 2) return std::nullopt;
        ++padding;
        values[index] = 0;
        continue;
      }
      // A symbol after padding is refused, as in "QQ=A".
      if (padding > 0) return std::nullopt;
      values[index] = base64_value(c);
      if (values[index] < 0) return std::nullopt;
    }
    const std::uint32_t group = (static_cast<std::uint32_t>(values[0]) << 18) |
                                (static_cast<std::uint32_t>(values[1]) << 12) |
                                (static_cast<std::uint32_t>(values[2]) << 6) | static_cast<std::uint32_t>(values[3]);
    // The bits that padding leaves unused must be zero. "QQ==" gives the group 0x410000 and
    // decodes to "A", while "QR==" gives 0x411000 and is refused.
    if ((padding == 1 && (group & 0xFF) != 0) || (padding == 2 && (group & 0xFFFF) != 0)) return std::nullopt;
    bytes.push_back(static_cast<char>(group >> 16));
    if (padding < 2) bytes.push_back(static_cast<char>((group >> 8) & 0xFF));
    if (padding < 1) bytes.push_back(static_cast<char>(group & 0xFF));
  }
  return bytes;
}

// Drops C0 and C1 control characters and DEL from valid UTF-8 text.
std::string without_control_characters(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (std::size_t index = 0; index < text.size(); ++index) {
    const auto byte = static_cast<unsigned char>(text[index]);
    if (byte < 0x20 || byte == 0x7F) continue;
    // U+0080 to U+009F are encoded as C2 80 to C2 9F.
    if (byte == 0xC2 && index + 1 < text.size()) {
      // In valid UTF-8, C2 occurs only as the first byte of a pair, so both bytes can be dropped
      // together. C2 85 goes, C2 A9 stays.
      const auto next = static_cast<unsigned char>(text[index + 1]);
      if (next >= 0x80 && next <= 0x9F) {
        ++index;
        continue;
      }
    }
    kept.push_back(static_cast<char>(byte));
  }
  return kept;
}

// Both slash kinds count as separators on any platform: "a/b\c.txt" gives "c.txt", and "dir/"
// gives an empty string.
std::string last_path_component(std::string_view name) {
  const auto separator = name.find_last_of("/\\");
  return std::string(separator == std::string_view::npos ? name : name.substr(separator + 1));
}

}  // namespace

std::string suggested_export_name(const std::optional<std::string>& header_value) {
  const std::string fallback(default_export_name);
  if (!header_value || !is_header_text(*header_value)) return fallback;
  const auto decoded = decode_base64_canonical(*header_value);
  if (!decoded || !local_store::is_valid_utf8(*decoded)) return fallback;
  auto name = last_path_component(without_control_characters(*decoded));
  // The trimmed text serves only for the test. The returned name keeps its outer white space, but
  // " .. " still falls back to the default.
  const auto trimmed = local_store::trim_white_space(name);
  if (trimmed.empty() || trimmed == "." || trimmed == "..") return fallback;
  return name;
}

std::optional<fw::FileFilter> export_filter_for(std::string_view name) {
  const auto dot = name.rfind('.');
  // "archive.tar.gz" yields the label "GZ" with the pattern "gz"; ".profile" and "notes." yield no
  // filter.
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return std::nullopt;
  const std::string extension(name.substr(dot + 1));
  std::string label = extension;
  for (auto& c : label) {
    // Only ASCII letters change, so the bytes of other UTF-8 characters stay intact.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return fw::FileFilter{label, extension};
}

}  // namespace qls::file_bridge
