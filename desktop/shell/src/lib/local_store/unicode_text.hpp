#pragma once

#include <string>
#include <string_view>

// UTF-8 helpers for texts that come from the page or from file names.
namespace qls::local_store {

bool is_valid_utf8(std::string_view text);

// The text with every byte sequence that is not UTF-8 replaced by U+FFFD.
std::string to_utf8_lossy(std::string_view bytes);

// The text without Unicode white space at either end.
std::string trim_white_space(std::string_view text);

}  // namespace qls::local_store
