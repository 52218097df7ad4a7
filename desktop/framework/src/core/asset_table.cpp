#include "qls/framework/asset_table.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>

#include "qls/framework/percent_decoding.hpp"

namespace qls::fw {
namespace {

struct MediaType {
  std::string_view extension;
  std::string_view type;
};

constexpr std::array media_types = {
    MediaType{"css", "text/css"},
    MediaType{"gif", "image/gif"},
    MediaType{"htm", "text/html"},
    MediaType{"html", "text/html"},
    MediaType{"ico", "image/vnd.microsoft.icon"},
    MediaType{"jpeg", "image/jpeg"},
    MediaType{"jpg", "image/jpeg"},
    MediaType{"js", "text/javascript"},
    MediaType{"json", "application/json"},
    MediaType{"map", "application/json"},
    MediaType{"md", "text/markdown; charset=utf-8"},
    MediaType{"mjs", "text/javascript"},
    MediaType{"mp3", "audio/mpeg"},
    MediaType{"otf", "font/otf"},
    MediaType{"pdf", "application/pdf"},
    MediaType{"png", "image/png"},
    MediaType{"svg", "image/svg+xml"},
    MediaType{"ttf", "font/ttf"},
    MediaType{"txt", "text/plain"},
    MediaType{"wasm", "application/wasm"},
    MediaType{"webmanifest", "application/manifest+json"},
    MediaType{"webp", "image/webp"},
    MediaType{"woff", "font/woff"},
    MediaType{"woff2", "font/woff2"},
    MediaType{"xml", "application/xml"},
};

}  // namespace

const EmbeddedAsset* AssetBundle::find(std::string_view key) const {
  const auto found = std::lower_bound(assets.begin(), assets.end(), key,
                                      [](const EmbeddedAsset& asset, std::string_view k) { return asset.key < k; });
  return found != assets.end() && found->key == key ? &*found : nullptr;
}

const EmbeddedAsset* resolve_asset(const AssetBundle& bundle, std::string_view request_path) {
  auto path = percent_decode(request_path);
  if (!path.empty() && path.back() == '/') path.pop_back();
  if (path.empty()) path = "/index.html";
  if (path.front() != '/') path.insert(path.begin(), '/');
  for (const auto& candidate : {path, path + ".html", path + "/index.html"}) {
    if (const auto* asset = bundle.find(candidate)) return asset;
  }
  return bundle.find("/index.html");
}

std::string media_type_for(std::string_view key) {
  const auto slash = key.rfind('/');
  const auto name = slash == std::string_view::npos ? key : key.substr(slash + 1);
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  std::string extension(name.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& media : media_types) {
    if (media.extension == extension) return std::string(media.type);
  }
  return "application/octet-stream";
}

std::optional<std::vector<std::uint8_t>> decompress_asset(const EmbeddedAsset& asset) {
  auto* decoder = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (!decoder) return std::nullopt;
  std::vector<std::uint8_t> output;
  std::array<std::uint8_t, 64 * 1024> chunk{};
  const std::uint8_t* next_in = asset.compressed.data();
  std::size_t available_in = asset.compressed.size();
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    std::uint8_t* next_out = chunk.data();
    std::size_t available_out = chunk.size();
    result = BrotliDecoderDecompressStream(decoder, &available_in, &next_in, &available_out, &next_out, nullptr);
    output.insert(output.end(), chunk.data(), next_out);
  }
  BrotliDecoderDestroyInstance(decoder);
  if (result != BROTLI_DECODER_RESULT_SUCCESS || available_in != 0) return std::nullopt;
  return output;
}

std::optional<ResolvedAsset> load_asset(const AssetBundle& bundle, std::string_view request_path) {
  const auto* asset = resolve_asset(bundle, request_path);
  if (!asset) return std::nullopt;
  auto bytes = decompress_asset(*asset);
  if (!bytes) return std::nullopt;
  return ResolvedAsset{std::string(asset->key), media_type_for(asset->key), std::move(*bytes)};
}

}  // namespace qls::fw
