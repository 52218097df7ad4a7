/*
 * Wraps OpenSSL's random source, SHA-256 and HMAC in functions that return raw bytes or encoded
 * text as strings. A failed OpenSSL call throws, so a caller cannot mistake an unfilled buffer for
 * a result. UUIDs and tokens both draw on random_bytes.
 */
#include "crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>

#include "encoding.h"

std::string random_bytes(size_t count) {
  std::string out(count, '\0');
  if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char *>(out.data()), int(count)) != 1)
    throw std::runtime_error("random source failed");
  return out;
}

std::string sha256(std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("sha256 failed");
  return std::string(reinterpret_cast<char *>(digest), length);
}

std::string sha256_hex(std::string_view data) { return hex_encode(sha256(data)); }

Sha256Stream::Sha256Stream() : context_(EVP_MD_CTX_new()) {
  if (!context_ || EVP_DigestInit_ex(context_, EVP_sha256(), nullptr) != 1) {
    // The destructor does not run when a constructor throws, so the context is freed here; freeing
    // a null one does nothing.
    EVP_MD_CTX_free(context_);
    throw std::runtime_error("sha256 failed");
  }
}

Sha256Stream::~Sha256Stream() { EVP_MD_CTX_free(context_); }

void Sha256Stream::update(std::string_view data) {
  if (EVP_DigestUpdate(context_, data.data(), data.size()) != 1)
    throw std::runtime_error("sha256 failed");
}

// Ends the stream: after the final step OpenSSL allows no further update or finish on this context
// without a new init.
std::string Sha256Stream::finish_hex() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context_, digest, &length) != 1) throw std::runtime_error("sha256 failed");
  return hex_encode(std::string(reinterpret_cast<char *>(digest), length));
}

std::string hmac_sha256(std::string_view key, std::string_view data) {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!HMAC(EVP_sha256(), key.data(), int(key.size()),
            reinterpret_cast<const unsigned char *>(data.data()), data.size(), mac, &length))
    throw std::runtime_error("hmac failed");
  return std::string(reinterpret_cast<char *>(mac), length);
}

bool constant_time_equal(std::string_view a, std::string_view b) {
  // The comparison below reads a.size() bytes from both sides, so the sizes must match first. Only
  // the contents are compared in constant time, not the length.
  if (a.size() != b.size()) return false;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string new_uuid() {
  std::string bytes = random_bytes(16);
  // The version goes into the top four bits of byte 6 and the variant into the top two of byte 8:
  // 0xff becomes 0x4f and 0xbf. The third group therefore starts with 4 and the fourth with 8, 9,
  // a or b.
  bytes[6] = char((uint8_t(bytes[6]) & 0x0f) | 0x40);
  bytes[8] = char((uint8_t(bytes[8]) & 0x3f) | 0x80);
  std::string hex = hex_encode(bytes);
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
         hex.substr(16, 4) + "-" + hex.substr(20);
}

std::string random_token(size_t bytes) { return base64url_encode(random_bytes(bytes)); }

