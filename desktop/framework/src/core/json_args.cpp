#include "qls/framework/json_args.hpp"

#include <limits>
#include <set>

namespace qls::fw {
namespace {

std::string type_name(const nlohmann::json& value) {
  if (value.is_number_float()) return "a number with a fraction";
  if (value.is_number()) return "the number " + value.dump();
  return std::string(value.type_name());
}

std::uint64_t read_unsigned(const nlohmann::json& value, std::uint64_t max, std::string_view kind) {
  const auto out_of_range = [&] {
    return ValueError("expected " + std::string(kind) + " from 0 to " + std::to_string(max) +
                      ", found " + type_name(value));
  };
  if (value.is_number_integer()) {
    // Values built in code may be signed even when not negative.
    if (!value.is_number_unsigned() && value.get<std::int64_t>() < 0) throw out_of_range();
    const auto number = value.get<std::uint64_t>();
    if (number > max) throw out_of_range();
    return number;
  }
  // Negative integers, fractions and every other type.
  throw out_of_range();
}

}  // namespace

ArgumentError::ArgumentError(std::string_view command, std::string_view key, std::string_view reason)
    : std::runtime_error("invalid args `" + std::string(key) + "` for command `" + std::string(command) +
                         "`: " + std::string(reason)) {}

std::string read_text(const nlohmann::json& value) {
  if (!value.is_string()) throw ValueError("expected a string, found " + type_name(value));
  return value.get<std::string>();
}

std::uint16_t read_port(const nlohmann::json& value) {
  return static_cast<std::uint16_t>(read_unsigned(value, 65535, "an integer"));
}

std::uint32_t read_u32(const nlohmann::json& value) {
  return static_cast<std::uint32_t>(read_unsigned(value, std::numeric_limits<std::uint32_t>::max(), "an integer"));
}

std::vector<std::uint8_t> read_byte_array(const nlohmann::json& value) {
  if (!value.is_array()) throw ValueError("expected an array of bytes, found " + type_name(value));
  std::vector<std::uint8_t> bytes;
  bytes.reserve(value.size());
  for (const auto& element : value) {
    bytes.push_back(static_cast<std::uint8_t>(read_unsigned(element, 255, "a byte")));
  }
  return bytes;
}

ArgumentReader::ArgumentReader(std::string_view command, const nlohmann::json& arguments)
    : command_(command), arguments_(arguments) {}

const nlohmann::json* ArgumentReader::optional(std::string_view key) const {
  if (!arguments_.is_object()) return nullptr;
  const auto found = arguments_.find(key);
  if (found == arguments_.end() || found->is_null()) return nullptr;
  return &*found;
}

const nlohmann::json& ArgumentReader::required(std::string_view key) const {
  if (!arguments_.is_object()) throw ArgumentError(command_, key, "the arguments are not a JSON object");
  const auto* value = optional(key);
  if (!value) throw ArgumentError(command_, key, "missing required key " + std::string(key));
  return *value;
}

std::string ArgumentReader::text(std::string_view key) const { return with(key, read_text); }

std::uint16_t ArgumentReader::port(std::string_view key) const { return with(key, read_port); }

std::vector<std::uint8_t> ArgumentReader::byte_array(std::string_view key) const {
  return with(key, read_byte_array);
}

std::optional<std::string> ArgumentReader::optional_text(std::string_view key) const {
  if (!optional(key)) return std::nullopt;
  return with(key, read_text);
}

std::optional<std::uint32_t> ArgumentReader::optional_count(std::string_view key) const {
  if (!optional(key)) return std::nullopt;
  return with(key, read_u32);
}

nlohmann::json parse_strict_json(std::string_view text) {
  // One set of seen keys per open object; objects nest.
  std::vector<std::set<std::string>> open_objects;
  const auto check = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    switch (event) {
      case nlohmann::json::parse_event_t::object_start:
        open_objects.emplace_back();
        break;
      case nlohmann::json::parse_event_t::object_end:
        open_objects.pop_back();
        break;
      case nlohmann::json::parse_event_t::key: {
        const auto& key = parsed.get_ref<const std::string&>();
        if (!open_objects.back().insert(key).second) throw ValueError("duplicate key `" + key + "`");
        break;
      }
      default:
        break;
    }
    return true;
  };
  try {
    return nlohmann::json::parse(text.begin(), text.end(), check);
  } catch (const nlohmann::json::parse_error& error) {
    throw ValueError(error.what());
  }
}

}  // namespace qls::fw
