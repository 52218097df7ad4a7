/*
 * Reads JSON by moving one byte position forward over a text, and writes it by appending to one
 * output string. On the reading side the caller drives: it peeks at a kind, calls the matching
 * read and loops over members until told the container is closed. Both sides keep a stack with one
 * flag per open container, which tells whether a comma is due, so each opened container must also
 * be closed through its own calls. Reading errors leave through exceptions, and the position they
 * report is wherever the cursor stood at that moment.
 */
#include "local_store/json_text.hpp"

#include <algorithm>
#include <limits>

#include "local_store/unicode_text.hpp"

namespace qls::local_store {
namespace {

bool is_white_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Encodes by size: six payload bits per trailing byte, the rest in the lead byte. For 0x20AC the
// three-byte branch gives 0xE2, 0x82, 0xAC. Nothing is checked here; the caller has already
// refused lone surrogates, and joined pairs end at 0x10FFFF.
void append_code_point(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

}  // namespace

const char* json_kind_name(JsonKind kind) {
  switch (kind) {
    case JsonKind::object:
      return "an object";
    case JsonKind::array:
      return "an array";
    case JsonKind::text:
      return "a string";
    case JsonKind::number:
      return "a number";
    case JsonKind::boolean:
      return "a boolean";
    case JsonKind::null:
      return "null";
  }
  return "a value";
}

// Reports position_ as it stands, so a caller that has moved past the offending byte must step
// back first.
void JsonCursor::fail(std::string_view what) const {
  throw JsonError(std::string(what) + " at byte " + std::to_string(position_));
}

void JsonCursor::skip_white_space() {
  while (position_ < text_.size() && is_white_space(text_[position_])) ++position_;
}

void JsonCursor::expect(char c) {
  skip_white_space();
  if (position_ >= text_.size() || text_[position_] != c) fail("syntax error");
  ++position_;
}

// Decides from the first byte alone, so a word starting with 't' counts as a boolean until it is
// actually read. White space is consumed, which leaves position_ exactly on that first byte;
// skip_value depends on this.
JsonKind JsonCursor::peek_kind() {
  skip_white_space();
  if (position_ >= text_.size()) fail("syntax error");
  switch (text_[position_]) {
    case '{':
      return JsonKind::object;
    case '[':
      return JsonKind::array;
    case '"':
      return JsonKind::text;
    case 't':
    case 'f':
      return JsonKind::boolean;
    case 'n':
      return JsonKind::null;
    default:
      if (text_[position_] == '-' || (text_[position_] >= '0' && text_[position_] <= '9')) return JsonKind::number;
      fail("syntax error");
  }
}

// Alternates between copying a plain run and handling the one byte that stopped it: the closing
// quote, an escape, a control character or the lead of a multi-byte sequence. White space is
// skipped only before the opening quote.
std::string JsonCursor::read_text() {
  expect('"');
  std::string out;
  for (;;) {
    // Copy the longest run of plain ASCII in one go.
    const auto run_start = position_;
    while (position_ < text_.size()) {
      // Where char is signed, bytes from 0x80 up would be negative and pass for control characters
      // without this cast.
      const auto byte = static_cast<unsigned char>(text_[position_]);
      if (byte == '"' || byte == '\\' || byte < 0x20 || byte >= 0x80) break;
      ++position_;
    }
    out.append(text_.substr(run_start, position_ - run_start));
    if (position_ >= text_.size()) fail("unterminated string");
    const auto byte = static_cast<unsigned char>(text_[position_]);
    if (byte == '"') {
      ++position_;
      return out;
    }
    if (byte == '\\') {
      append_escape(out);
    } else if (byte < 0x20) {
      fail("control character in string");
    } else {
      // The lead byte gives the length: 0xC3 means 2 and 0xE2 means 3. Everything else, stray
      // continuation bytes included, is tried as 4 and left to the validity check.
      append_utf8(out, (byte & 0xE0) == 0xC0 ? 2 : (byte & 0xF0) == 0xE0 ? 3 : 4);
    }
  }
}

void JsonCursor::append_utf8(std::string& out, std::string_view::size_type length) {
  const auto sequence = text_.substr(position_, length);
  // substr stops at the end of the text, so a sequence cut short shows up as a smaller size.
  if (sequence.size() != length || !is_valid_utf8(sequence)) fail("invalid UTF-8 in string");
  out.append(sequence);
  position_ += length;
}

void JsonCursor::append_escape(std::string& out) {
  ++position_;  // the backslash
  if (position_ >= text_.size()) fail("unterminated string");
  const char c = text_[position_++];
  switch (c) {
    case '"':
    case '\\':
    case '/':
      out.push_back(c);
      return;
    case 'b':
      out.push_back('\b');
      return;
    case 'f':
      out.push_back('\f');
      return;
    case 'n':
      out.push_back('\n');
      return;
    case 'r':
      out.push_back('\r');
      return;
    case 't':
      out.push_back('\t');
      return;
    case 'u':
      break;
    default:
      // Back onto the unknown letter, so the error names its position.
      --position_;
      fail("invalid escape");
  }
  const auto read_unit = [this]() -> char32_t {
    // position_ is at most the text size here, so the subtraction cannot wrap round.
    if (text_.size() - position_ < 4) fail("invalid escape");
    char32_t unit = 0;
    for (int index = 0; index < 4; ++index) {
      const int digit = hex_digit(text_[position_ + index]);
      if (digit < 0) fail("invalid escape");
      // The digits 00e9 build up as 0, 0, 14, then 14 * 16 + 9 = 233.
      unit = unit * 16 + static_cast<char32_t>(digit);
    }
    position_ += 4;
    return unit;
  };
  char32_t code_point = read_unit();
  if (code_point >= 0xDC00 && code_point <= 0xDFFF) fail("invalid escape");
  if (code_point >= 0xD800 && code_point <= 0xDBFF) {
    if (text_.substr(position_, 2) != "\\u") fail("invalid escape");
    position_ += 2;
    const char32_t low = read_unit();
    if (low < 0xDC00 || low > 0xDFFF) fail("invalid escape");
    // Each half carries ten bits. For D83D DE00 this is 0x10000 + 0xF400 + 0x200 = 0x1F600.
    code_point = 0x10000 + ((code_point - 0xD800) << 10) + (low - 0xDC00);
  }
  append_code_point(out, code_point);
}

// Checks the number grammar without converting, and returns a view into the input text, so the
// token lives no longer than that text.
std::string_view JsonCursor::number_token() {
  skip_white_space();
  const auto start = position_;
  const auto digits = [this] {
    const auto first = position_;
    while (position_ < text_.size() && text_[position_] >= '0' && text_[position_] <= '9') ++position_;
    return position_ - first;
  };
  if (position_ < text_.size() && text_[position_] == '-') ++position_;
  const auto integer_start = position_;
  const auto integer_digits = digits();
  // Accepts 0 and -0 but refuses 01 and a lone minus sign.
  if (integer_digits == 0 || (integer_digits > 1 && text_[integer_start] == '0')) fail("syntax error");
  if (position_ < text_.size() && text_[position_] == '.') {
    ++position_;
    if (digits() == 0) fail("syntax error");
  }
  if (position_ < text_.size() && (text_[position_] == 'e' || text_[position_] == 'E')) {
    ++position_;
    if (position_ < text_.size() && (text_[position_] == '+' || text_[position_] == '-')) ++position_;
    if (digits() == 0) fail("syntax error");
  }
  return text_.substr(start, position_ - start);
}

// The whole token is consumed before its value is judged, so after an empty answer for -5, 1.0 or
// 1e3 the cursor stands behind the number and reading can go on.
std::optional<std::uint64_t> JsonCursor::read_unsigned() {
  const auto token = number_token();
  std::uint64_t value = 0;
  for (const char c : token) {
    const bool plain_digit = c >= '0' && c <= '9';
    if (!plain_digit || value > (std::numeric_limits<std::uint64_t>::max() - 9) / 10) return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

// The byte after the word is not examined: in nullx the x is left for the following call to
// refuse.
void JsonCursor::skip_literal(std::string_view literal) {
  skip_white_space();
  if (text_.substr(position_, literal.size()) != literal) fail("syntax error");
  position_ += literal.size();
}

void JsonCursor::read_null() { skip_literal("null"); }

// Skipped values go through the same calls as read ones, so bad syntax or a repeated key inside
// them still throws.
void JsonCursor::skip_value() {
  switch (peek_kind()) {
    case JsonKind::object: {
      begin_object();
      std::string key;
      while (next_key(key)) skip_value();
      return;
    }
    case JsonKind::array:
      begin_array();
      while (next_element()) skip_value();
      return;
    case JsonKind::text:
      (void)read_text();
      return;
    case JsonKind::number:
      (void)number_token();
      return;
    case JsonKind::boolean:
      skip_literal(text_[position_] == 't' ? "true" : "false");
      return;
    case JsonKind::null:
      read_null();
      return;
  }
}

void JsonCursor::begin_object() {
  expect('{');
  has_member_.push_back(false);
  keys_.emplace_back();
}

bool JsonCursor::next_key(std::string& key) {
  skip_white_space();
  if (position_ < text_.size() && text_[position_] == '}') {
    ++position_;
    has_member_.pop_back();
    keys_.pop_back();
    return false;
  }
  // After a comma a quote must follow, so a trailing comma as in {"a":1,} fails on the closing
  // brace.
  if (has_member_.back()) expect(',');
  has_member_.back() = true;
  skip_white_space();
  if (position_ >= text_.size() || text_[position_] != '"') fail("syntax error");
  key = read_text();
  expect(':');
  auto& seen = keys_.back();
  if (std::find(seen.begin(), seen.end(), key) != seen.end()) throw JsonDuplicateKey(key);
  seen.push_back(key);
  return true;
}

void JsonCursor::begin_array() {
  expect('[');
  // Arrays add no entry to keys_, whose last entry therefore stays with the innermost open object.
  has_member_.push_back(false);
}

bool JsonCursor::next_element() {
  skip_white_space();
  if (position_ < text_.size() && text_[position_] == ']') {
    ++position_;
    has_member_.pop_back();
    return false;
  }
  // A trailing comma is not caught here: for [1,] the answer is true, and the read of the next
  // value then fails on the bracket.
  if (has_member_.back()) expect(',');
  has_member_.back() = true;
  return true;
}

void JsonCursor::finish() {
  skip_white_space();
  if (position_ != text_.size()) fail("syntax error");
}

// Depth is the number of open containers: with an indent of 2 and two of them open, four blanks
// follow. Callers check for a negative indent_ first, since the cast would turn it into a huge
// count.
void JsonWriter::new_line() {
  out_.push_back('\n');
  out_.append(has_member_.size() * static_cast<std::size_t>(indent_), ' ');
}

// Puts in whatever separates this value from the one before it. A value right after its key needs
// nothing, because the key has already placed the comma and line break; neither does a value
// outside any container.
void JsonWriter::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (has_member_.empty()) return;
  if (has_member_.back()) out_.push_back(',');
  has_member_.back() = true;
  if (indent_ >= 0) new_line();
}

void JsonWriter::begin_object() {
  before_value();
  out_.push_back('{');
  has_member_.push_back(false);
}

void JsonWriter::end_object() {
  const bool had_members = has_member_.back();
  // Popped before the line break, so the closing brace lines up with the parent's level. An empty
  // object stays {} on one line.
  has_member_.pop_back();
  if (had_members && indent_ >= 0) new_line();
  out_.push_back('}');
}

void JsonWriter::begin_array() {
  before_value();
  out_.push_back('[');
  has_member_.push_back(false);
}

void JsonWriter::end_array() {
  const bool had_members = has_member_.back();
  has_member_.pop_back();
  if (had_members && indent_ >= 0) new_line();
  out_.push_back(']');
}

void JsonWriter::key(std::string_view name) {
  // The name goes out as an ordinary text, which brings its comma and escaping; only then is the
  // flag set for the value that follows.
  text(name);
  out_.append(indent_ >= 0 ? ": " : ":");
  after_key_ = true;
}

void JsonWriter::text(std::string_view value) {
  // Checked before anything is appended, so a refused text leaves the output as it was.
  if (!is_valid_utf8(value)) throw JsonError("text that is not valid UTF-8");
  before_value();
  static constexpr char hex[] = "0123456789abcdef";
  out_.push_back('"');
  std::size_t run_start = 0;
  for (std::size_t index = 0; index < value.size(); ++index) {
    const auto byte = static_cast<unsigned char>(value[index]);
    if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
    out_.append(value.substr(run_start, index - run_start));
    run_start = index + 1;
    switch (byte) {
      case '"':
        out_.append("\\\"");
        break;
      case '\\':
        out_.append("\\\\");
        break;
      case '\b':
        out_.append("\\b");
        break;
      case '\f':
        out_.append("\\f");
        break;
      case '\n':
        out_.append("\\n");
        break;
      case '\r':
        out_.append("\\r");
        break;
      case '\t':
        out_.append("\\t");
        break;
      default:
        out_.append("\\u00");
        out_.push_back(hex[byte >> 4]);
        out_.push_back(hex[byte & 0x0F]);
    }
  }
  out_.append(value.substr(run_start));
  out_.push_back('"');
}

void JsonWriter::number(std::uint64_t value) {
  before_value();
  out_.append(std::to_string(value));
}

void JsonWriter::null() {
  before_value();
  out_.append("null");
}

}  // namespace qls::local_store
