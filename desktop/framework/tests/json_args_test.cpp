/*
 * Checks the readers that turn JSON and built-in text into typed values, and that they refuse near
 * misses instead of converting them. The JSON readers throw ValueError, while the version and
 * address parsers return an empty result.
 */
#include "qls/framework/json_args.hpp"

#include <gtest/gtest.h>

#include "qls/framework/application_context.hpp"

namespace qls::fw {
namespace {

using json = nlohmann::json;

TEST(StrictJson, AKeyGivenTwiceInAnyObjectIsRefused) {
  EXPECT_THROW(parse_strict_json(R"({"id":"a","id":"b"})"), ValueError);
  // The repeated key is one level down, so checking the outermost object alone would miss it.
  EXPECT_THROW(parse_strict_json(R"({"profile":{"username":"a","username":"b"}})"), ValueError);
  EXPECT_THROW(parse_strict_json(R"({"id":)"), ValueError);
  // The same key in sibling objects is fine.
  EXPECT_EQ(parse_strict_json(R"([{"id":1},{"id":2}])").size(), 2u);
}

TEST(ValueReaders, IntegerKindsKeepToTheirRanges) {
  EXPECT_EQ(read_port(json::parse("65535")), 65535);
  EXPECT_EQ(read_port(json(0)), 0);
  EXPECT_EQ(read_u32(json::parse("4294967295")), 4294967295u);
  // 65536 is one past the 16-bit range. 1.0 is refused although it is whole, because the JSON
  // parser stores it as a floating-point number; 1e3 below fails for the same reason.
  for (const char* bad : {"65536", "-1", "1.0", "\"80\"", "null", "true"}) {
    EXPECT_THROW(read_port(json::parse(bad)), ValueError) << bad;
  }
  for (const char* bad : {"4294967296", "-1", "2.5", "1e3"}) {
    EXPECT_THROW(read_u32(json::parse(bad)), ValueError) << bad;
  }
  EXPECT_EQ(read_byte_array(json::parse("[0,128,255]")), (std::vector<std::uint8_t>{0, 128, 255}));
  for (const char* bad : {"[256]", "[-1]", "[1.5]", "\"AAEC\"", "{}", "[\"1\"]"}) {
    EXPECT_THROW(read_byte_array(json::parse(bad)), ValueError) << bad;
  }
}

TEST(BuiltInConstants, VersionsAndAddressesParseStrictly) {
  const auto version = SemVer::parse("0.6.9");
  ASSERT_TRUE(version);
  // Packs the three parts into one number: 0 * 100 + 6 * 10 + 9 = 69.
  EXPECT_EQ(version->major * 100 + version->minor * 10 + version->patch, 69u);
  EXPECT_TRUE(SemVer::parse("1.2.3-rc.1+build.5"));
  for (const char* bad : {"0.6", "01.2.3", "1.2.x", "1.2.3-", ""}) EXPECT_FALSE(SemVer::parse(bad)) << bad;

  const auto dev = Url::parse("http://127.0.0.1:5274/");
  ASSERT_TRUE(dev);
  EXPECT_EQ(dev->origin(), "http://127.0.0.1:5274");
  EXPECT_EQ(dev->path, "/");
  for (const char* bad : {"127.0.0.1:5274", "http://:80/", "http://host:99999/"}) EXPECT_FALSE(Url::parse(bad)) << bad;
}

}  // namespace
}  // namespace qls::fw
