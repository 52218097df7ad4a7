#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A small strict JSON reader and writer for the store's flat records. They
// handle large indexes quickly: long Base64 texts are copied in runs, not
// character by character.
namespace qls::local_store {

// A text that is not JSON, or not the record expected; `what()` never quotes
// the input, only a byte position or a field name.
class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A key given twice in one object.
class JsonDuplicateKey : public JsonError {
 public:
  explicit JsonDuplicateKey(std::string key) : JsonError("duplicate key"), key_(std::move(key)) {}
  const std::string& key() const { return key_; }

 private:
  std::string key_;
};

enum class JsonKind { object, array, text, number, boolean, null };

const char* json_kind_name(JsonKind kind);

// Reads one JSON text from the front. Every read checks the grammar as it
// goes; `finish` checks that only white space follows the value.
class JsonCursor {
 public:
  explicit JsonCursor(std::string_view text) : text_(text) {}

  // The kind of the next value (after white space), without consuming it.
  JsonKind peek_kind();

  std::string read_text();
  // A number; its value when written as an integer without sign, fraction or
  // exponent that fits 64 bits, else nothing.
  std::optional<std::uint64_t> read_unsigned();
  void read_null();
  void skip_value();

  // Objects: `begin_object`, then `next_key` until it answers false.
  void begin_object();
  bool next_key(std::string& key);
  // Arrays: `begin_array`, then `next_element` until it answers false.
  void begin_array();
  bool next_element();

  void finish();

 private:
  [[noreturn]] void fail(std::string_view what) const;
  void skip_white_space();
  void expect(char c);
  std::string_view number_token();
  void append_escape(std::string& out);
  void append_utf8(std::string& out, std::string_view::size_type length);
  void skip_literal(std::string_view literal);

  std::string_view text_;
  std::size_t position_ = 0;
  // Per open container: whether a member or element has been read.
  std::vector<bool> has_member_;
  // Keys of each open object, to refuse a key given twice.
  std::vector<std::vector<std::string>> keys_;
};

// Writes JSON in the standard layout: compact, or indented by a number of
// blanks with one member per line and ": " after keys. Text must be UTF-8.
class JsonWriter {
 public:
  explicit JsonWriter(int indent = -1) : indent_(indent) {}

  // Room for about this many bytes, so a large text is not copied as it grows.
  void reserve(std::size_t bytes) { out_.reserve(bytes); }

  void begin_object();
  void end_object();
  void begin_array();
  void end_array();
  void key(std::string_view name);
  void text(std::string_view value);
  void number(std::uint64_t value);
  void null();

  std::string take() { return std::move(out_); }

 private:
  void before_value();
  void new_line();

  int indent_;
  std::string out_;
  // Per open container: whether it has members yet.
  std::vector<bool> has_member_;
  bool after_key_ = false;
};

}  // namespace qls::local_store
