#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "qls/framework/app_handle.hpp"

// The file name that the save dialog proposes for an export, from the
// request header `x-file-name` (standard Base64 of the name's UTF-8 bytes).
namespace qls::file_bridge {

inline constexpr std::string_view default_export_name = "export";

// The decoded name, reduced to its last path component without control
// characters; "export" when the header is missing, not printable ASCII, not
// canonical Base64, not UTF-8, or leaves nothing but white space.
std::string suggested_export_name(const std::optional<std::string>& header_value);

// One filter for the name's extension (the text after its last dot, unless
// that dot starts the name): label in upper case, pattern as written. None
// for a name without an extension or ending in a dot.
std::optional<fw::FileFilter> export_filter_for(std::string_view name);

}  // namespace qls::file_bridge
