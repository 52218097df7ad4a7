/*
 * Issues and checks storage addresses without keeping a record of them: the query carries the
 * expiry and the signature, and checking recomputes the signature with the same key. Both
 * directions go through one signing function, so its message format must stay the same for
 * addresses already handed out.
 */
#include "presign.h"

#include "crypto.h"
#include "encoding.h"

Presigner::Presigner(std::string key, const Clock &clock, int64_t ttl_seconds)
    : key_(std::move(key)), clock_(clock), ttl_(ttl_seconds) {}

std::string Presigner::sign(const std::string &method, const std::string &object_key,
                            const std::string &version_id, int64_t expires) const {
  // An absent version signs as an empty string, which is also what verify reads when url has left
  // the parameter out.
  std::string message = method + "\n" + object_key + "\n" + version_id + "\n" + std::to_string(expires);
  return hex_encode(hmac_sha256(key_, message));
}

std::string Presigner::url(const std::string &origin, const std::string &method,
                           const std::string &object_key, const std::string &version_id) const {
  int64_t expires = clock_.unix_seconds() + ttl_;
  std::string address = origin + "/storage/" + percent_encode(object_key) + "?method=" + method;
  if (!version_id.empty()) address += "&version=" + percent_encode(version_id);
  address += "&expires=" + std::to_string(expires) +
             "&signature=" + sign(method, object_key, version_id, expires);
  return address;
}

bool Presigner::verify(const std::string &method, const std::string &object_key,
                       const std::map<std::string, std::string> &query,
                       std::string &version_id) const {
  auto get = [&](const char *name) -> std::string {
    auto found = query.find(name);
    return found == query.end() ? std::string() : found->second;
  };
  std::string signed_method = get("method");
  std::string expires_text = get("expires");
  std::string signature = get("signature");
  version_id = get("version");
  // At most 18 digits keeps the value below the int64_t maximum of about 9.22e18, so std::stoll
  // cannot overflow and throw.
  if (signed_method != method || expires_text.empty() || expires_text.size() > 18 ||
      expires_text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  int64_t expires = std::stoll(expires_text);
  // version_id has been filled from the query by now even if this fails, so callers may use it
  // only after a true result.
  if (!constant_time_equal(signature, sign(method, object_key, version_id, expires))) return false;
  // The expiry second itself is too late: signed at 1000 with a ttl of 300, an address works at
  // 1299 and fails at 1300.
  return clock_.unix_seconds() < expires;
}
