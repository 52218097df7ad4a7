#include "url_codec.h"

#include <gtest/gtest.h>

namespace qls::sso {
namespace {

struct Conversion {
  std::string input;
  std::string expected;
};

TEST(FormDecode, FollowsTheFormRules) {
  const Conversion cases[] = {
      {"abc%2Bdef", "abc+def"},
      {"access+denied", "access denied"},
      {"%41%62%7e%7E", "Ab~~"},
      {"100%zz", "100%zz"},          // '%' without hex digits stays
      {"50%", "50%"},                // lone '%' at the end
      {"%4", "%4"},                  // one digit short
      {"%%41", "%A"},                // the first '%' stays, the next one decodes
      {"caf%C3%A9", "caf\xC3\xA9"},  // UTF-8 in escapes
      {"%FF", "\xEF\xBF\xBD"},       // invalid UTF-8 becomes U+FFFD
      {"a%00b", std::string("a\0b", 3)},
      {"", ""},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(form_decode(input), expected) << input;
  }
}

TEST(Utf8Lossy, ReplacesEachBrokenSequenceOnce) {
  const Conversion cases[] = {
      {"plain", "plain"},
      {"\xE2\x82\xAC", "\xE2\x82\xAC"},              // complete three-byte sequence
      {"\xE2\x82", "\xEF\xBF\xBD"},                  // truncated: one replacement
      {"\xE2\x82" "A", "\xEF\xBF\xBD" "A"},          // the byte after a break survives
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},      // overlong form
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(utf8_lossy(input), expected);
  }
}

TEST(PercentEncode, KeepsOnlyUnreservedBytes) {
  EXPECT_EQ(percent_encode("http://127.0.0.1:50123/auth/callback"),
            "http%3A%2F%2F127.0.0.1%3A50123%2Fauth%2Fcallback");
  EXPECT_EQ(percent_encode("aZ09-._~ +\xC3\xA9"), "aZ09-._~%20%2B%C3%A9");
}

}  // namespace
}  // namespace qls::sso
