#pragma once
// Presigned storage addresses: /storage/{object_key}?method=…&version=…&expires=…&signature=…
// The signature (HMAC-SHA256 under a key derived from the service secret) binds the method, the
// object key, the version (for reads) and the expiry, so an address is unguessable, short-lived
// and good for one object and one method only. Content-Type is not signed: the page sets it.
#include <cstdint>
#include <map>
#include <string>

#include "clock.h"

class Presigner {
 public:
  Presigner(std::string key, const Clock &clock, int64_t ttl_seconds);

  // Absolute address under `origin`.
  std::string url(const std::string &origin, const std::string &method,
                  const std::string &object_key, const std::string &version_id = "") const;
  // True when the query (decoded parameters) signs exactly this method and object key and has
  // not expired; `version_id` receives the signed version ("" for none).
  bool verify(const std::string &method, const std::string &object_key,
              const std::map<std::string, std::string> &query, std::string &version_id) const;

 private:
  std::string sign(const std::string &method, const std::string &object_key,
                   const std::string &version_id, int64_t expires) const;
  std::string key_;
  const Clock &clock_;
  int64_t ttl_;
};
