/*
 * Signs index entries and checks them later against their stored tags. Signing and checking both
 * load the key from the user's folder on each call and both use compute_entry_mac, so a change to
 * its fields, order or separators would turn existing tags into mismatches. The key is stored as
 * hex inside a small JSON file, while the tags are Base64.
 */
#include "local_store/entry_tags.hpp"

#include <algorithm>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "local_store/atomic_write.hpp"
#include "local_store/file_ops.hpp"
#include "local_store/record_json.hpp"
#include "local_store/uuid.hpp"

namespace qls::local_store {
namespace {

// Writes the high half of each byte first, as from_hex expects: 0xAF becomes "af".
std::string to_lower_hex(const MacKey& bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const auto byte : bytes) {
    text.push_back(digits[byte >> 4]);
    text.push_back(digits[byte & 0x0F]);
  }
  return text;
}

int hex_value(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return -1;
}

// The odd length is refused first so that reading index + 1 stays inside the text. An empty text
// passes and gives an empty key, which compute_entry_mac can handle.
StoreResult<MacKey> from_hex(const std::string& text) {
  if (text.size() % 2 != 0) return StoreError::not_found("bad mac key hex");
  MacKey bytes;
  bytes.reserve(text.size() / 2);
  for (std::size_t index = 0; index < text.size(); index += 2) {
    const int high = hex_value(text[index]);
    const int low = hex_value(text[index + 1]);
    if (high < 0 || low < 0) return StoreError::not_found("bad mac key hex");
    // For "af" this is 10 * 16 + 15 = 175.
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return bytes;
}

std::string to_base64(const unsigned char* bytes, std::size_t length) {
  // Four characters for every three bytes or part of three: a 32-byte tag needs 4 * 11 = 44.
  // EVP_EncodeBlock also writes a closing NUL, which lands on the string's own terminator.
  std::string text(4 * ((length + 2) / 3), '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes, static_cast<int>(length));
  text.resize(static_cast<std::size_t>(written));
  return text;
}

}  // namespace

StoreResult<MacKey> load_or_create_mac_key(const UserFolder& folder) {
  const auto path = folder.mac_key_path();
  // An existing file that cannot be read or parsed leads to an error, not to a new key, because a
  // new key would make the tags made so far mismatch.
  if (!entry_exists(path)) {
    MacKey key;
    for (int half = 0; half < 2; ++half) {
      // Two UUIDs of 16 bytes each fill the 32-byte key.
      const auto uuid = new_uuid_v4_bytes();
      key.insert(key.end(), uuid.begin(), uuid.end());
    }
    auto text = compact_mac_key_file(to_lower_hex(key));
    if (!text) return text.error();
    // The key is handed out only once it is stored; otherwise entries could be signed with a key
    // that is then lost.
    if (auto written = write_atomic(path, text.value()); !written) return written.error();
    return key;
  }
  auto text = read_file(path);
  if (!text) return text.error();
  auto hex = parse_mac_key_file(text.value());
  if (!hex) return hex.error();
  return from_hex(hex.value());
}

std::string compute_entry_mac(const MacKey& key, const LocalVaultMeta& entry) {
  std::string signed_text;
  // The extra 4 is for the four separators.
  signed_text.reserve(entry.id.size() + entry.title_encrypted.size() + entry.eph_classical_public.size() +
                      entry.eph_pq_ciphertext.size() + entry.wrapped_dek.size() + 4);
  signed_text.append(entry.id).append("|").append(entry.title_encrypted).append("|");
  signed_text.append(entry.eph_classical_public).append("|").append(entry.eph_pq_ciphertext).append("|");
  signed_text.append(entry.wrapped_dek);

  // HMAC takes a null key pointer as "keep the previous key"; an empty key needs a real pointer.
  static const unsigned char no_key_bytes = 0;
  // Room for the longest digest OpenSSL has; SHA-256 fills 32 bytes and tag_length reports that.
  unsigned char tag[EVP_MAX_MD_SIZE];
  unsigned int tag_length = 0;
  HMAC(EVP_sha256(), key.empty() ? &no_key_bytes : key.data(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(signed_text.data()), signed_text.size(), tag, &tag_length);
  return to_base64(tag, tag_length);
}

StoreStatus sign_entries(const UserFolder& folder, std::vector<LocalVaultMeta>& entries) {
  // Loaded once before the loop, so a key error leaves the entries untouched and all of them share
  // one key.
  auto key = load_or_create_mac_key(folder);
  if (!key) return key.error();
  for (auto& entry : entries) {
    entry.vault_color.reset();
    entry.entry_mac = compute_entry_mac(key.value(), entry);
  }
  return done();
}

StoreResult<IntegrityStatus> entry_integrity(const UserFolder& folder, const std::vector<LocalVaultMeta>& entries,
                                             const std::string& id) {
  const auto entry = std::find_if(entries.begin(), entries.end(), [&](const auto& meta) { return meta.id == id; });
  if (entry == entries.end()) return IntegrityStatus::not_found;
  // Answered before the key is loaded, so checking an untagged entry does not create a key file.
  if (!entry->entry_mac) return IntegrityStatus::missing_mac;
  auto key = load_or_create_mac_key(folder);
  if (!key) return key.error();
  return compute_entry_mac(key.value(), *entry) == *entry->entry_mac ? IntegrityStatus::ok : IntegrityStatus::tampered;
}

}  // namespace qls::local_store
