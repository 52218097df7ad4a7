#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace qls::fw {

// A value that cannot be read as the kind asked for; `what()` is the reader's
// own message, without the command or key.
class ValueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An argument that cannot be read; `what()` names the command and the key and
// carries the reader's message.
class ArgumentError : public std::runtime_error {
 public:
  ArgumentError(std::string_view command, std::string_view key, std::string_view reason);
};

// Strict readers of single JSON values. Integers must be JSON integers
// (1.5 is not one) within the kind's range.
std::string read_text(const nlohmann::json& value);
std::uint16_t read_port(const nlohmann::json& value);
std::uint32_t read_u32(const nlohmann::json& value);
std::vector<std::uint8_t> read_byte_array(const nlohmann::json& value);

// Reads the arguments of one command from its argument object by key.
class ArgumentReader {
 public:
  ArgumentReader(std::string_view command, const nlohmann::json& arguments);

  // The value under `key`; missing or null fails.
  const nlohmann::json& required(std::string_view key) const;
  // The value under `key`, or nothing when it is missing or null.
  const nlohmann::json* optional(std::string_view key) const;

  std::string text(std::string_view key) const;
  std::uint16_t port(std::string_view key) const;
  std::optional<std::string> optional_text(std::string_view key) const;
  std::optional<std::uint32_t> optional_count(std::string_view key) const;
  std::vector<std::uint8_t> byte_array(std::string_view key) const;

  // Reads `key` with `read`, turning its ValueError into an ArgumentError.
  template <class Read>
  auto with(std::string_view key, Read&& read) const -> decltype(read(std::declval<const nlohmann::json&>())) {
    const auto& value = required(key);
    try {
      return read(value);
    } catch (const ValueError& error) {
      throw ArgumentError(command_, key, error.what());
    }
  }

 private:
  std::string command_;
  const nlohmann::json& arguments_;
};

// Parses a request body as JSON; a key given twice in one object is an error.
nlohmann::json parse_strict_json(std::string_view text);

}  // namespace qls::fw
