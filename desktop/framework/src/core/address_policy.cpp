#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "qls/framework/plugin.hpp"

namespace qls::fw {

bool is_openable_address(std::string_view address) {
  if (address.empty()) return false;
  const bool clean = std::none_of(address.begin(), address.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7f;
  });
  if (!clean) return false;
  const auto colon = address.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string scheme(address.substr(0, colon));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const auto rest = address.substr(colon + 1);
  if (scheme == "http" || scheme == "https") {
    // An authority with a host is required: "http://host...".
    if (!rest.starts_with("//") || rest.size() < 3) return false;
    const auto host_start = rest.substr(2);
    return host_start.front() != '/' && host_start.front() != '?' && host_start.front() != '#';
  }
  if (scheme == "mailto" || scheme == "tel") return !rest.empty();
  return false;
}

}  // namespace qls::fw
