/*
 * Turns a parsed JSON request body into checked C++ values, throwing bad_request at the first rule
 * a field breaks. The constructor refuses a body that is not an object or has an unlisted member,
 * so the getters need to look only at their own key. They build on each other: required() handles
 * absence and null, string() adds type and length, and the Base64, time and digest readers add
 * their format on top. The optional readers answer nullopt for an absent or null member and
 * otherwise apply the same checks as the mandatory ones.
 */
#include "json_fields.h"

#include "clock.h"
#include "encoding.h"

namespace {

std::string quoted(const char *key) { return std::string("\"") + key + "\""; }

}  // namespace

// Keeps a reference to `body`, not a copy, so the body must outlive this object and whatever
// object() returns. An empty `allowed` list accepts only {}.
JsonFields::JsonFields(const Json &body, std::initializer_list<const char *> allowed)
    : body_(body) {
  if (!body.is_object()) throw bad_request("The request body must be a JSON object");
  for (const auto &item : body.items()) {
    bool known = false;
    for (const char *key : allowed) known = known || item.key() == key;
    if (!known) throw bad_request("Unknown field \"" + item.key() + "\"");
  }
}

bool JsonFields::has(const char *key) const { return body_.contains(key); }

// The has() test comes first because at() throws the JSON library's own exception on an absent
// key.
bool JsonFields::is_null(const char *key) const { return has(key) && body_.at(key).is_null(); }

// An explicit null counts as missing here, so {"name": null} and {} give the same answer.
const Json &JsonFields::required(const char *key) const {
  if (!has(key) || body_.at(key).is_null()) throw bad_request("Missing field " + quoted(key));
  return body_.at(key);
}

std::string JsonFields::string(const char *key, size_t max_length) const {
  const Json &value = required(key);
  if (!value.is_string()) throw bad_request("Field " + quoted(key) + " must be a string");
  const auto &text = value.get_ref<const std::string &>();
  // The limit counts UTF-8 bytes, not characters: "é" uses two of them.
  if (text.size() > max_length) throw bad_request("Field " + quoted(key) + " is too long");
  return text;
}

std::optional<std::string> JsonFields::optional_string(const char *key, size_t max_length) const {
  if (!has(key) || is_null(key)) return std::nullopt;
  return string(key, max_length);
}

std::string JsonFields::base64(const char *key, size_t min_bytes, size_t max_bytes) const {
  // Padded Base64 turns each started group of 3 bytes into 4 characters, so the text can be capped
  // before it is decoded. For max_bytes = 32 that is (32 + 2) / 3 * 4 = 44 characters.
  std::string text = string(key, (max_bytes + 2) / 3 * 4);
  auto decoded = base64_decode(text);
  if (!decoded) throw bad_request("Field " + quoted(key) + " must be Base64");
  // The text cap is only a coarse bound: 44 characters can also hold 33 bytes, so the exact length
  // is checked after decoding.
  if (decoded->size() < min_bytes || decoded->size() > max_bytes) {
    std::string size = min_bytes == max_bytes
                           ? std::to_string(min_bytes) + " bytes"
                           : std::to_string(min_bytes) + " to " + std::to_string(max_bytes) +
                                 " bytes";
    throw bad_request("Field " + quoted(key) + " must encode " + size);
  }
  return text;
}

int64_t JsonFields::integer(const char *key, int64_t min, int64_t max) const {
  const Json &value = required(key);
  // A number written with a fraction, such as 1.0, is parsed as floating point and refused here.
  if (!value.is_number_integer()) throw bad_request("Field " + quoted(key) + " must be an integer");
  // Unsigned values above the signed range are out of range as well.
  if (value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(max))
    throw bad_request("Field " + quoted(key) + " is out of range");
  // The unsigned check has to come before this conversion: 18446744073709551615 would turn into -1
  // and could pass a range that includes -1.
  int64_t number = value.get<int64_t>();
  if (number < min || number > max) throw bad_request("Field " + quoted(key) + " is out of range");
  return number;
}

std::optional<int64_t> JsonFields::optional_integer(const char *key, int64_t min,
                                                    int64_t max) const {
  if (!has(key) || is_null(key)) return std::nullopt;
  return integer(key, min, max);
}

bool JsonFields::boolean(const char *key) const {
  const Json &value = required(key);
  if (!value.is_boolean()) throw bad_request("Field " + quoted(key) + " must be true or false");
  return value.get<bool>();
}

std::optional<bool> JsonFields::optional_boolean(const char *key) const {
  if (!has(key) || is_null(key)) return std::nullopt;
  return boolean(key);
}

const Json &JsonFields::object(const char *key) const {
  const Json &value = required(key);
  if (!value.is_object()) throw bad_request("Field " + quoted(key) + " must be an object");
  return value;
}

// Items keep their order and duplicates, and an empty list is accepted. `max_length` applies to
// each item, in bytes.
std::vector<std::string> JsonFields::string_list(const char *key, size_t max_items,
                                                 size_t max_length) const {
  const Json &value = required(key);
  if (!value.is_array()) throw bad_request("Field " + quoted(key) + " must be a list of strings");
  if (value.size() > max_items) throw bad_request("Field " + quoted(key) + " has too many items");
  std::vector<std::string> items;
  for (const auto &item : value) {
    if (!item.is_string()) throw bad_request("Field " + quoted(key) + " must be a list of strings");
    if (item.get_ref<const std::string &>().size() > max_length)
      throw bad_request("Field " + quoted(key) + " has an item that is too long");
    items.push_back(item.get<std::string>());
  }
  return items;
}

std::optional<std::string> JsonFields::optional_time(const char *key) const {
  auto text = optional_string(key, 64);
  if (!text) return std::nullopt;
  auto parsed = parse_time(*text);
  if (!parsed) throw bad_request("Field " + quoted(key) + " must be an RFC 3339 time");
  // Formatting the parsed value again gives one spelling, whatever accepted form the client sent.
  return format_time(*parsed);
}

std::string JsonFields::sha256_hex(const char *key) const {
  // Text over 64 bytes already fails here as too long; shorter text or upper-case digits fail in
  // the next check.
  std::string text = string(key, 64);
  if (!is_lower_hex(text, 64))
    throw bad_request("Field " + quoted(key) + " must be 64 lower-case hexadecimal characters");
  return text;
}
