#pragma once
// Randomness, hashes and MACs (OpenSSL).
#include <string>
#include <string_view>

std::string random_bytes(size_t count);
std::string sha256(std::string_view data);  // raw 32 bytes
std::string sha256_hex(std::string_view data);
// SHA-256 of bytes that arrive in pieces.
class Sha256Stream {
 public:
  Sha256Stream();
  ~Sha256Stream();
  Sha256Stream(const Sha256Stream &) = delete;
  Sha256Stream &operator=(const Sha256Stream &) = delete;
  void update(std::string_view data);
  std::string finish_hex();

 private:
  struct evp_md_ctx_st *context_;
};
std::string hmac_sha256(std::string_view key, std::string_view data);  // raw 32 bytes
bool constant_time_equal(std::string_view a, std::string_view b);
std::string new_uuid();  // version 4, hyphenated lower-case text
// An unguessable, URL-safe text of `bytes` random bytes.
std::string random_token(size_t bytes = 32);

