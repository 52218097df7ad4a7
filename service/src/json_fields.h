#pragma once
// Reads the members of a JSON request body with clear 400 answers: the body must be an object,
// unknown members are refused, and each member is checked for its type as it is read.
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "api_request.h"

class JsonFields {
 public:
  JsonFields(const Json &body, std::initializer_list<const char *> allowed);

  bool has(const char *key) const;      // present, even as null
  bool is_null(const char *key) const;  // present and null

  std::string string(const char *key, size_t max_length = 4096) const;
  std::optional<std::string> optional_string(const char *key, size_t max_length = 4096) const;
  // Standard Base64 whose decoded length lies in [min_bytes, max_bytes]; returns the text.
  std::string base64(const char *key, size_t min_bytes, size_t max_bytes) const;
  int64_t integer(const char *key, int64_t min, int64_t max) const;
  std::optional<int64_t> optional_integer(const char *key, int64_t min, int64_t max) const;
  bool boolean(const char *key) const;
  std::optional<bool> optional_boolean(const char *key) const;
  const Json &object(const char *key) const;
  std::vector<std::string> string_list(const char *key, size_t max_items, size_t max_length) const;
  // An RFC 3339 time, returned in this service's own format.
  std::optional<std::string> optional_time(const char *key) const;
  std::string sha256_hex(const char *key) const;

 private:
  const Json &required(const char *key) const;
  const Json &body_;
};
