// The account brand over real HTTP: tagline limits, logo type sniffed from the bytes, the size
// limit, the headers a served logo carries, and the public logo address.
#include <gtest/gtest.h>

#include "service_process.h"

namespace {

// A real signature followed by filler, not a decodable image. The uploads below succeed with it,
// so tests may rely on the leading bytes being enough. The explicit length sets the signature at 8
// bytes, 72 in all.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\x01');
const std::string kJpeg = std::string("\xff\xd8\xff\xe0", 4) + std::string(64, '\x02');

// The order of the members matters: the account is registered with the running service, and the
// client needs the account's token. Destruction runs in reverse, so the service goes last.
struct Fixture {
  ServiceProcess service;
  Account account = register_account(service, "bea");
  Api api{service, account.access_token};
  // Bytes and declared type are separate arguments so that a test can make them disagree.
  Reply upload(const std::string &bytes, const std::string &type) {
    return api.send("POST", "/api/auth/brand/logo", bytes, type);
  }
};

// Repeats a whole string, because the std::string fill constructor takes a single char and "é" is
// two bytes in UTF-8.
std::string repeated(const std::string &piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

}  // namespace

TEST(Brand, NewAccountHasNoBrand) {
  Fixture f;
  Reply r = f.api.get("/api/auth/brand");
  ASSERT_EQ(r.status, 200) << r.body;
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(r.json(), (Json{{"tagline", nullptr}, {"has_logo", false}}));
  EXPECT_EQ(f.api.get("/api/auth/brand/logo").status, 404);
}

TEST(Brand, TaglineRoundTripsUntrimmedUpTo80Characters) {
  Fixture f;
  struct Case {
    std::string tagline;
    int status;
  };
  // The limit counts characters, not bytes: 80 times "é" passes with 160 bytes, while 81 plain
  // letters fail with 81.
  const std::vector<Case> cases = {
      {"  Acme Corp — clarity, mapped ", 200},
      {std::string(80, 'a'), 200},
      {repeated("é", 80), 200},  // 80 characters, 160 bytes
      {std::string(81, 'a'), 400},
      {repeated("é", 81), 400},
  };
  for (const Case &c : cases) {
    Reply r = f.api.patch("/api/auth/brand", {{"tagline", c.tagline}});
    EXPECT_EQ(r.status, c.status) << c.tagline;
    if (c.status == 200) {
      EXPECT_EQ(f.api.get("/api/auth/brand").json()["tagline"], c.tagline);
    }
  }
  // The last two cases were refused, so the tagline from the third case must still be in place.
  EXPECT_EQ(f.api.get("/api/auth/brand").json()["tagline"], repeated("é", 80));
  EXPECT_EQ(f.api.patch("/api/auth/brand", {{"tagline", 5}}).status, 400);
  // An empty tagline clears the field, which then reads as null and not as an empty string.
  ASSERT_EQ(f.api.patch("/api/auth/brand", {{"tagline", ""}}).status, 200);
  EXPECT_TRUE(f.api.get("/api/auth/brand").json()["tagline"].is_null());
}

TEST(Brand, LogoIsStoredAndServedWithItsTypeAndSafeHeaders) {
  Fixture f;
  // The second round uploads over the first logo without deleting it, so it also covers
  // replacement and the change of type.
  for (const auto &[bytes, type] : std::vector<std::pair<std::string, std::string>>{{kPng, "image/png"},
                                                                                   {kJpeg, "image/jpeg"}}) {
    Reply up = f.upload(bytes, type);
    ASSERT_EQ(up.status, 200) << up.body;
    EXPECT_EQ(f.api.get("/api/auth/brand").json()["has_logo"], true);
    Reply logo = f.api.get("/api/auth/brand/logo");
    ASSERT_EQ(logo.status, 200);
    EXPECT_EQ(logo.body, bytes);
    EXPECT_EQ(logo.header("Content-Type"), type);
    // nosniff stops a browser from guessing another type for uploaded bytes, and the policy stops
    // the response from loading anything if it is opened as a page.
    EXPECT_EQ(logo.header("X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(logo.header("Content-Security-Policy"), "default-src 'none'");
  }
  ASSERT_EQ(f.api.del("/api/auth/brand/logo").status, 200);
  EXPECT_EQ(f.api.get("/api/auth/brand").json()["has_logo"], false);
  EXPECT_EQ(f.api.get("/api/auth/brand/logo").status, 404);
}

TEST(Brand, RefusedLogosStoreNothing) {
  Fixture f;
  // With a logo already stored, the end of the test can tell whether a refused upload replaced or
  // removed it.
  ASSERT_EQ(f.upload(kPng, "image/png").status, 200);
  struct Case {
    std::string name, bytes, type;
    int status;
  };
  // The limit is 256 * 1024 = 262144 bytes. The filler for "one byte over" is 262144 - 72 + 1 =
  // 262073, which makes 262145 in all.
  const std::vector<Case> cases = {
      {"HTML sent as PNG", "<html><script>alert(1)</script></html>", "image/png", 400},
      {"JPEG bytes sent as PNG", kJpeg, "image/png", 400},
      {"PNG sent as SVG", kPng, "image/svg+xml", 400},
      {"empty body", "", "image/png", 400},
      {"one byte over the limit", kPng + std::string(256 * 1024 - kPng.size() + 1, '\0'), "image/png", 413},
      {"ten MiB", kPng + std::string(10 * 1024 * 1024, '\0'), "image/png", 413},
  };
  for (const Case &c : cases) {
    Reply r = f.upload(c.bytes, c.type);
    EXPECT_EQ(r.status, c.status) << c.name;
  }
  EXPECT_EQ(f.api.get("/api/auth/brand/logo").body, kPng);
  // Exactly 262144 bytes are accepted, so the limit is inclusive.
  EXPECT_EQ(f.upload(kPng + std::string(256 * 1024 - kPng.size(), '\0'), "image/png").status, 200);
}

TEST(Brand, EachAccountHasItsOwnBrandAndSignedOutCallsAreRefused) {
  Fixture f;
  ASSERT_EQ(f.upload(kPng, "image/png").status, 200);
  ASSERT_EQ(f.api.patch("/api/auth/brand", {{"tagline", "Bea's"}}).status, 200);
  Account other = register_account(f.service, "carl");
  Api other_api(f.service, other.access_token);
  EXPECT_EQ(other_api.get("/api/auth/brand").json(), (Json{{"tagline", nullptr}, {"has_logo", false}}));
  EXPECT_EQ(other_api.get("/api/auth/brand/logo").status, 404);
  // Deleting a logo that does not exist still answers 200, and it must not touch the other
  // account's logo.
  ASSERT_EQ(other_api.del("/api/auth/brand/logo").status, 200);
  EXPECT_EQ(f.api.get("/api/auth/brand/logo").body, kPng);

  Api anonymous(f.service);
  EXPECT_EQ(anonymous.get("/api/auth/brand").status, 401);
  EXPECT_EQ(anonymous.send("POST", "/api/auth/brand/logo", kPng, "image/png").status, 401);
  EXPECT_EQ(anonymous.get("/api/auth/brand/logo").status, 401);
  // The public route needs no sign-in, so a bad id gives 404 here and not 401.
  EXPECT_EQ(anonymous.get("/api/public/brand-logos/not-an-id").status, 404);
}
