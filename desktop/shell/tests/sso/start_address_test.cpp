#include "start_address.h"

#include <gtest/gtest.h>

namespace qls::sso {
namespace {

constexpr const char* not_absolute = "the sign-in address must be absolute";
constexpr const char* has_query = "the sign-in address may not carry a query string";
constexpr const char* not_https = "the sign-in address must use https";
constexpr const char* has_user_or_blank =
    "the sign-in address may not carry a user name, blanks or control characters";

TEST(StartAddress, AcceptsHttpsAndLoopbackHttpOnly) {
  const struct {
    const char* url;
    const char* problem;  // nullptr: accepted
  } cases[] = {
      {"https://id.example.org/api/oidc/google/start", nullptr},
      {"https://id.example.org", nullptr},
      {"http://127.0.0.1:8787/api/oidc/local/start", nullptr},
      {"http://localhost:8787/api/oidc/local/start", nullptr},
      {"http://[::1]:8787/start", nullptr},
      {"http://127.0.0.1/start", nullptr},
      {"HTTPS://id.example.org/start", not_absolute},
      {"Http://127.0.0.1/start", not_absolute},
      {"ftp://id.example.org/", not_absolute},
      {"id.example.org/start", not_absolute},
      {"", not_absolute},
      {"https://id.example.org/start?x=1", has_query},
      {"https://id.example.org/start#top", has_query},
      {"http://example.org/x", not_https},
      {"http://127.0.0.1.example.org/x", not_https},
      {"http://127.0.0.1:80x/x", not_https},
      {"http://localhost.example.org:8787/x", not_https},
      {"https://u@h/", has_user_or_blank},
      {"https://user:pass@id.example.org/start", has_user_or_blank},
      {"http://evil.example@127.0.0.1/start", has_user_or_blank},
      {"https://h/a b", has_user_or_blank},
      {"https://h/a\tb", has_user_or_blank},
      {"https://h/a\x7f", has_user_or_blank},
      {"https://h/\nx", has_user_or_blank},
  };
  for (const auto& [url, problem] : cases) {
    const auto found = start_address_problem(url);
    if (problem == nullptr) {
      EXPECT_FALSE(found.has_value()) << url << " refused: " << found.value_or("");
    } else {
      EXPECT_EQ(found.value_or("(accepted)"), problem) << url;
    }
  }
}

TEST(StartAddress, CarriesTheEncodedCallbackAsReturnTo) {
  EXPECT_EQ(sign_in_address("https://id.example.org/api/oidc/google/start", 50123),
            "https://id.example.org/api/oidc/google/start"
            "?return_to=http%3A%2F%2F127.0.0.1%3A50123%2Fauth%2Fcallback");
}

}  // namespace
}  // namespace qls::sso
