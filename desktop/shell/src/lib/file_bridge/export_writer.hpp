#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qls::file_bridge {

// Writes an export to the path the user chose: through a temporary file
// beside it and a rename, so that a failure (a full disk, say) leaves an
// earlier file there intact; straight into the file only when its folder
// refuses new files. Answers nothing, or the failure as
// "could not write <path>: <system's description>".
std::optional<std::string> write_export_file(const std::filesystem::path& target, std::string_view bytes);

}  // namespace qls::file_bridge
