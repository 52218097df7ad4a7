// Unit checks of the pieces every request passes through: strict Base64, percent-decoding,
// routing on raw segments, the glob of fault rules and _headers, and the time format.
#include <gtest/gtest.h>

#include "clock.h"
#include "encoding.h"
#include "router.h"
#include "test_hooks.h"

// Strictness is shown by inputs that lenient decoders often accept: missing or surplus padding, a
// space, a character outside the alphabet, and padding with too little data before it. "aGVsbG9="
// is subtler: five bytes fill 40 of the 42 bits in seven characters, and the final "9" sets a
// spare bit that the "8" of "aGVsbG8=" leaves at zero.
TEST(Encoding, Base64IsStrict) {
  EXPECT_EQ(base64_decode("aGVsbG8="), "hello");
  EXPECT_EQ(base64_encode("hello"), "aGVsbG8=");
  EXPECT_EQ(base64_decode(""), "");
  for (const char *bad : {"aGVsbG8", "aGVsbG8==", "aGV sbG8=", "aGVs*G8=", "aGVsbG9=", "====", "a==="})
    EXPECT_FALSE(base64_decode(bad).has_value()) << bad;
  // These bytes are chosen because standard Base64 writes them as "//4/", while the URL alphabet
  // must give "__4_".
  EXPECT_EQ(base64url_decode(base64url_encode("\xff\xfe?")), "\xff\xfe?");
}

TEST(Encoding, PercentDecoding) {
  EXPECT_EQ(percent_decode("a%20b%2Fc+d", false), "a b/c+d");
  EXPECT_EQ(percent_decode("a+b", true), "a b");
  // An escaped plus must survive form mode, so plus signs cannot be turned into spaces after the
  // escapes are decoded.
  EXPECT_EQ(percent_decode("%2b", true), "+");
  for (const char *bad : {"%", "%2", "%zz", "a%g0"}) EXPECT_FALSE(percent_decode(bad, false)) << bad;
  EXPECT_EQ(percent_encode("a b/ü"), "a%20b%2F%C3%BC");
}

TEST(Routing, SegmentsAreSplitBeforeDecodingAndLiteralsWin) {
  auto segments = split_path("/api/mindmaps/a%2Fb/versions/v%201");
  ASSERT_TRUE(segments);
  // "a%2Fb" stays one segment because the split comes first; decoding first would yield five
  // segments before "v 1".
  EXPECT_EQ(*segments, (std::vector<std::string>{"api", "mindmaps", "a/b", "versions", "v 1"}));
  EXPECT_FALSE(split_path("api/x"));
  EXPECT_FALSE(split_path("/api/%zz"));

  Router router;
  std::string hit;
  auto mark = [&hit](std::string name) { return [&hit, name](ApiRequest &, httplib::Response &) { hit = name; }; };
  router.add("GET", "/api/mindmaps/{id}", BodyKind::none, mark("vault"));
  router.add("GET", "/api/mindmaps/my/storage", BodyKind::none, mark("storage"));
  router.add("GET", "/api/mindmaps/{id}/{rest}", BodyKind::none, mark("other"));
  auto storage = router.match("GET", *split_path("/api/mindmaps/my/storage"));
  ASSERT_TRUE(storage);
  // The {id}/{rest} route fits this path too and would have filled two parameters, so an empty map
  // shows that the literal route was picked.
  EXPECT_TRUE(storage->params.empty());
  auto vault = router.match("GET", *split_path("/api/mindmaps/my"));
  ASSERT_TRUE(vault);
  EXPECT_EQ(vault->params.at("id"), "my");
  // HEAD finds a route that was registered for GET only.
  auto encoded = router.match("HEAD", *split_path("/api/mindmaps/a%2Fb"));
  ASSERT_TRUE(encoded);
  EXPECT_EQ(encoded->params.at("id"), "a/b");
  // A trailing slash does not count as an empty id.
  EXPECT_FALSE(router.match("GET", *split_path("/api/mindmaps/")));
  EXPECT_FALSE(router.match("POST", *split_path("/api/mindmaps/x")));
}

TEST(Glob, MatchesLikeHostRules) {
  struct Case {
    const char *pattern, *text;
    bool matches;
  } cases[] = {
      {"/assets/*", "/assets/a/b.js", true},     {"/*.png", "/icons/x.png", true},
      {"/*.png", "/x.png.html", false},         {"/", "/", true},
      {"/", "/index.html", false},              {"/api/mindmaps/*/upload", "/api/mindmaps/x/upload", true},
      {"/workbox-*.js", "/workbox-1a.js", true}, {"*", "", true},
  };
  for (const auto &c : cases) EXPECT_EQ(glob_match(c.pattern, c.text), c.matches) << c.pattern << " " << c.text;
}

TEST(Time, FormatIsFixedWidthUtcAndParsesOffsets) {
  auto t = parse_time("2025-03-01T09:30:00+01:00");
  ASSERT_TRUE(t);
  EXPECT_EQ(format_time(*t), "2025-03-01T08:30:00.000Z");
  EXPECT_EQ(format_time(*parse_time("2025-03-01T08:30:00.12345Z")), "2025-03-01T08:30:00.123Z");
  for (const char *bad : {"2025-03-01", "2025-13-01T00:00:00Z", "2025-03-01T00:00:00", "x"})
    EXPECT_FALSE(parse_time(bad)) << bad;
  // Comparing the strings gives time order only because milliseconds are always written: without
  // them "00Z" would sort after "00.999Z".
  EXPECT_LT(format_time(*parse_time("2025-03-01T08:30:00.999Z")), format_time(*parse_time("2025-03-01T08:30:01Z")));
}

TEST(Redaction, SecretMembersAtAnyDepth) {
  Json body = {{"auth_token", "a"}, {"username", "u"}, {"nested", {{"refresh_token", "r"}, {"code", "c"}}},
               {"list", {{{"new_auth_token", "n"}, {"id", "keep"}}}}, {"wrapped_master_key", "w"}};
  Json redacted = redact_secrets(body);
  EXPECT_EQ(redacted["username"], "u");
  EXPECT_EQ(redacted["list"][0]["id"], "keep");
  // The quotes are part of the search, so a letter inside a member name cannot count as a leaked
  // value.
  for (const char *secret : {"\"a\"", "\"r\"", "\"c\"", "\"n\"", "\"w\""})
    EXPECT_EQ(redacted.dump().find(secret), std::string::npos) << secret;
}
