/*
 * Makes random version 4 UUIDs, as raw bytes or as text built from those bytes; a failed random
 * source throws instead of returning a StoreResult error.
 */
#include "local_store/uuid.hpp"

#include <stdexcept>

#include <openssl/rand.h>

namespace qls::local_store {

std::array<std::uint8_t, 16> new_uuid_v4_bytes() {
  std::array<std::uint8_t, 16> bytes{};
  // Without a working random source no identifier or key can be made safely.
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    throw std::runtime_error("the system's random source failed");
  }
  // Four bits of byte 6 are fixed for the version and two of byte 8 for the variant: 0xAB becomes
  // 0x4B, and 0xFF becomes 0xBF. The other 122 bits stay random.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
  return bytes;
}

std::string new_uuid_v4() {
  static constexpr char digits[] = "0123456789abcdef";
  const auto bytes = new_uuid_v4_bytes();
  std::string text;
  text.reserve(36);
  for (std::size_t index = 0; index < bytes.size(); ++index) {
    // Hyphens before these bytes give groups of 8, 4, 4, 4 and 12 digits: 32 digits and 4 hyphens,
    // the 36 reserved.
    if (index == 4 || index == 6 || index == 8 || index == 10) text.push_back('-');
    text.push_back(digits[bytes[index] >> 4]);
    text.push_back(digits[bytes[index] & 0x0F]);
  }
  return text;
}

}  // namespace qls::local_store
