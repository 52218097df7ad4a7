#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qls::local_store {

// 16 random bytes shaped as a UUID version 4 (variant 1), from the system's
// cryptographic random source.
std::array<std::uint8_t, 16> new_uuid_v4_bytes();

// A fresh UUID version 4 in hyphenated lower-case text.
std::string new_uuid_v4();

}  // namespace qls::local_store
