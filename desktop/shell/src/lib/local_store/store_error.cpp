/*
 * Builds the text of store errors: system describes a failed call, and text puts the prefix of the
 * kind in front.
 */
#include "local_store/store_error.hpp"

#include <cstring>

namespace qls::local_store {

StoreError StoreError::system(std::string_view action, const std::filesystem::path& path, int error_number) {
  // For example "cannot list /a: Permission denied" for EACCES, before text adds "IO error: ".
  auto error = io(std::string(action) + " " + path.string() + ": " + std::strerror(error_number));
  error.error_number_ = error_number;
  return error;
}

std::string StoreError::text() const {
  switch (kind_) {
    case Kind::io:
      return "IO error: " + detail_;
    case Kind::json:
      return "JSON error: " + detail_;
    case Kind::not_found:
      return "Not found: " + detail_;
    case Kind::invalid_username:
      return "Invalid username: " + detail_;
    case Kind::committed:
      return "Committed: " + detail_;
  }
  // Reached only by a value outside the enumeration.
  return detail_;
}

}  // namespace qls::local_store
