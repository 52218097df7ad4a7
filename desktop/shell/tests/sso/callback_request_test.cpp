/*
 * Checks the pure text side of the sign-in callback: parse_callback_request turns a raw request
 * into a status, a code and an error, and callback_answer turns that result into the full HTTP
 * response with its page. Both are tested with tables, without a socket.
 */
#include "callback_request.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace qls::sso {
namespace {

using Text = std::optional<std::string>;

TEST(CallbackRequest, SortsRequestsByTargetAndKeys) {
  // An unset Text means the key was absent, which differs from an empty value: ?code with no =
  // gives an empty string. Decoding turns %2B into + and a bare + into a space, leaves broken
  // escapes such as %zz as they are, and replaces the invalid byte FF by EF BF BD, the UTF-8 form
  // of U+FFFD. When a key is repeated, the last value wins.
  const struct {
    std::string received;
    CallbackStatus status;
    Text code;
    Text error;
  } cases[] = {
      {"GET /auth/callback?code=abc%2Bdef HTTP/1.1\r\nHost: x\r\n\r\n", CallbackStatus::ok, "abc+def", {}},
      {"GET /auth/callback?sso_error=access+denied HTTP/1.1\r\n\r\n", CallbackStatus::ok, {}, "access denied"},
      {"GET /auth/callback?code=a&code=b HTTP/1.1\r\n\r\n", CallbackStatus::ok, "b", {}},
      {"GET /auth/callback?code=x&sso_error=no HTTP/1.1\r\n\r\n", CallbackStatus::ok, "x", "no"},
      {"GET /auth/callback?state=1&code=k&other HTTP/1.1\r\n\r\n", CallbackStatus::ok, "k", {}},
      {"GET /auth/callback?code HTTP/1.1\r\n\r\n", CallbackStatus::ok, "", {}},
      {"GET /auth/callback?code=%zz%4 HTTP/1.1\r\n\r\n", CallbackStatus::ok, "%zz%4", {}},
      // Keys are compared before decoding.
      {"GET /auth/callback?co%64e=x HTTP/1.1\r\n\r\n", CallbackStatus::bad_request, {}, {}},
      {"GET /auth/callback?CODE=x HTTP/1.1\r\n\r\n", CallbackStatus::bad_request, {}, {}},
      // Any method, and a bare line feed, will do.
      {"POST /auth/callback?code=p HTTP/1.1\n\n", CallbackStatus::ok, "p", {}},
      {"GET   /auth/callback?code=w\tHTTP/1.1\r\n\r\n", CallbackStatus::ok, "w", {}},
      {"GET /auth/callback HTTP/1.1\r\n\r\n", CallbackStatus::bad_request, {}, {}},
      {"GET /auth/callback? HTTP/1.1\r\n\r\n", CallbackStatus::bad_request, {}, {}},
      {"GET /auth/callback?state=x HTTP/1.1\r\n\r\n", CallbackStatus::bad_request, {}, {}},
      {"GET /favicon.ico HTTP/1.1\r\n\r\n", CallbackStatus::not_found, {}, {}},
      {"GET /auth/callback/?code=x HTTP/1.1\r\n\r\n", CallbackStatus::not_found, {}, {}},
      {"GET /AUTH/CALLBACK?code=x HTTP/1.1\r\n\r\n", CallbackStatus::not_found, {}, {}},
      {"GET http://127.0.0.1/auth/callback?code=x HTTP/1.1\r\n\r\n", CallbackStatus::not_found, {}, {}},
      {"GET\r\n/auth/callback?code=x HTTP/1.1\r\n\r\n", CallbackStatus::not_found, {}, {}},
      {"", CallbackStatus::not_found, {}, {}},
      {"\xFF\xFE /auth/callback?code=\xFF HTTP/1.1\r\n\r\n", CallbackStatus::ok, "\xEF\xBF\xBD", {}},
  };
  for (const auto& [received, status, code, error] : cases) {
    const auto request = parse_callback_request(received);
    EXPECT_EQ(request.status, status) << received;
    EXPECT_EQ(request.code, code) << received;
    EXPECT_EQ(request.error, error) << received;
  }
}

// Expects a blank line in the answer; the 4 skips the two line ends that form it.
std::string body_of(const std::string& answer) {
  return answer.substr(answer.find("\r\n\r\n") + 4);
}

TEST(CallbackAnswer, PagesCarryTheirStatusMessageAndExactLength) {
  // An error outranks a code: the second row has both and still gets the not-completed page, and
  // in the third an empty error text is enough. The status line stays 200 in these cases.
  const struct {
    CallbackRequest request;
    std::string status_line;
    std::string message;
  } cases[] = {
      {{CallbackStatus::ok, "c", {}}, "HTTP/1.1 200 OK",
       "You are signed in. You can close this tab and return to Quorrelstead."},
      {{CallbackStatus::ok, "c", "denied"}, "HTTP/1.1 200 OK",
       "The sign-in was not completed. You can close this tab and return to Quorrelstead."},
      {{CallbackStatus::ok, {}, ""}, "HTTP/1.1 200 OK",
       "The sign-in was not completed. You can close this tab and return to Quorrelstead."},
      {{CallbackStatus::bad_request, {}, {}}, "HTTP/1.1 400 Bad Request", "That is not a sign-in result."},
      {{CallbackStatus::not_found, {}, {}}, "HTTP/1.1 404 Not Found", "Not found."},
  };
  for (const auto& [request, status_line, message] : cases) {
    const std::string answer = callback_answer(request);
    const std::string body = body_of(answer);
    EXPECT_TRUE(answer.starts_with(status_line + "\r\n")) << answer;
    // The line ends on both sides pin the whole header, so a length of 40 cannot match inside 404.
    EXPECT_NE(answer.find("\r\nContent-Length: " + std::to_string(body.size()) + "\r\n"),
              std::string::npos);
    EXPECT_NE(body.find("<p>" + message + "</p>"), std::string::npos) << body;
    EXPECT_EQ(body.find_first_of("\r\n"), std::string::npos);
  }
}

}  // namespace
}  // namespace qls::sso
