/*
 * Tests how request paths are resolved to embedded files, how those files are unpacked and which
 * media type they get. The fixture compresses a handful of texts with Brotli and builds a bundle
 * from them, so each lookup test runs through load_asset, decompression included. The tests
 * compare the plain text that comes back.
 */
#include "qls/framework/asset_table.hpp"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qls::fw {
namespace {

// The buffer starts at the worst-case size; size goes in as that capacity and comes back as the
// length written, to which the buffer is then cut.
std::vector<std::uint8_t> compressed(const std::string& text) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  std::size_t size = out.size();
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                        reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data());
  out.resize(size);
  return out;
}

// A small web build: keys sorted as the generator writes them.
class WebBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& [key, text] : files) blobs.push_back(compressed(text));
    for (std::size_t i = 0; i < files.size(); ++i) assets.push_back({files[i].first, blobs[i]});
    bundle.assets = assets;
  }

  std::string served(std::string_view path) {
    const auto asset = load_asset(bundle, path);
    return asset ? std::string(asset->bytes.begin(), asset->bytes.end()) : "<none>";
  }

  // Byte order puts capitals before small letters, so "/PRIVACY.md" comes first. Another test
  // removes an entry by its position, so adding one before "/index.html" means changing that test.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"/PRIVACY.md", "privacy"},
      {"/assets/index-abc.js", "console.log(1)"},
      {"/docs.html", "docs page"},
      {"/guide/index.html", "guide page"},
      {"/index.html", "<!doctype html>app"},
      {"/manifest.webmanifest", "{}"},
      {"/space name.txt", "spaced"},
  };
  std::vector<std::vector<std::uint8_t>> blobs;
  std::vector<EmbeddedAsset> assets;
  AssetBundle bundle;
};

TEST_F(WebBuild, EveryPathThatIsNotAFileGetsTheApplicationPage) {
  // The list includes a missing script and "/%", an incomplete escape: both get the page rather
  // than an error.
  for (std::string_view path : {"/", "", "/index.html", "/login/", "/login", "/vaults/5f0c2a1e-2b9c-4d0f-8c1a-6b2e4f7d9a01",
                                "/assets/missing-xyz.js", "/boards/b1/", "/%"}) {
    EXPECT_EQ(served(path), "<!doctype html>app") << '"' << path << '"';
  }
}

TEST_F(WebBuild, FilesAreFoundDirectlyOrWithHtmlOrIndexAdded) {
  EXPECT_EQ(served("/assets/index-abc.js"), "console.log(1)");
  // "/docs" is found as "/docs.html", "/guide/" as "/guide/index.html", and "%20" is decoded to a
  // space before the lookup.
  EXPECT_EQ(served("/docs"), "docs page");
  EXPECT_EQ(served("/guide/"), "guide page");
  EXPECT_EQ(served("/space%20name.txt"), "spaced");
  EXPECT_EQ(served("/PRIVACY.md"), "privacy");
}

TEST_F(WebBuild, WithoutAnIndexNothingIsServedForUnknownPaths) {
  // Position 4, counted from zero, is "/index.html". The bundle is then assigned again so that it
  // reflects the shorter list.
  assets.erase(assets.begin() + 4);
  bundle.assets = assets;
  EXPECT_EQ(served("/login/"), "<none>");
  EXPECT_EQ(served("/docs"), "docs page");
}

TEST_F(WebBuild, BrokenCompressedBytesAreNotServed) {
  const std::vector<std::uint8_t> garbage = {1, 2, 3, 4, 5};
  EXPECT_FALSE(decompress_asset({"/x.js", garbage}));
}

// "/fav.PNG" shows that the extension's case does not matter, and "/_headers" that a name without
// an extension falls back to plain bytes.
TEST(MediaTypes, FollowTheFileExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"/index.html", "text/html"},
      {"/assets/a.js", "text/javascript"},
      {"/assets/w.mjs", "text/javascript"},
      {"/assets/a.css", "text/css"},
      {"/manifest.webmanifest", "application/manifest+json"},
      {"/TERMS.md", "text/markdown; charset=utf-8"},
      {"/assets/x.wasm", "application/wasm"},
      {"/icon.svg", "image/svg+xml"},
      {"/fav.PNG", "image/png"},
      {"/font.woff2", "font/woff2"},
      {"/_headers", "application/octet-stream"},
      {"/data.json", "application/json"},
  };
  for (const auto& [key, type] : cases) EXPECT_EQ(media_type_for(key), type) << key;
}

}  // namespace
}  // namespace qls::fw
