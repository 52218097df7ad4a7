#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qls::fw {

// One file of the embedded web build, Brotli-compressed.
struct EmbeddedAsset {
  std::string_view key;  // path inside the web build, beginning with "/"
  std::span<const std::uint8_t> compressed;
};

// The web build as the program carries it: files sorted by key, plus the
// hashes of its scripts ("'sha256-<base64>'") and of its HTML documents.
struct AssetBundle {
  std::span<const EmbeddedAsset> assets;
  std::vector<std::string> script_hashes;
  std::vector<std::string> html_hashes;

  const EmbeddedAsset* find(std::string_view key) const;
};

struct ResolvedAsset {
  std::string key;
  std::string media_type;
  std::vector<std::uint8_t> bytes;
};

// The key a request path is served from: percent-decoded, one trailing "/"
// dropped, empty meaning "/index.html"; then the path, the path + ".html",
// the path + "/index.html", and at last "/index.html". Nothing when even that
// is missing.
const EmbeddedAsset* resolve_asset(const AssetBundle& bundle, std::string_view request_path);

// The media type for a file name, from its extension.
std::string media_type_for(std::string_view key);

// Decompresses one asset; nothing when its bytes are not valid Brotli.
std::optional<std::vector<std::uint8_t>> decompress_asset(const EmbeddedAsset& asset);

// Resolves and decompresses in one step.
std::optional<ResolvedAsset> load_asset(const AssetBundle& bundle, std::string_view request_path);

}  // namespace qls::fw
