/*
 * Sorts the raw bytes of an HTTP request into a CallbackRequest and turns such a result into a
 * complete HTTP answer. Parsing uses the request line alone: it isolates the target, compares its
 * path with callback_path, then walks the query for a code or an error. The answer depends on the
 * status and on whether an error is present; the received values themselves are not put into the
 * page.
 */
#include "callback_request.h"

#include "start_address.h"
#include "url_codec.h"

namespace qls::sso {
namespace {

constexpr std::string_view ascii_white_space = " \t\n\v\f\r";

// For "GET /x?a=1 HTTP/1.1" this gives "/x?a=1"; a line with fewer than two words gives an empty
// view. The result points into request_line and must not outlive its text.
std::string_view request_target(std::string_view request_line) {
  const auto method_start = request_line.find_first_not_of(ascii_white_space);
  if (method_start == std::string_view::npos) return {};
  const auto method_end = request_line.find_first_of(ascii_white_space, method_start);
  if (method_end == std::string_view::npos) return {};
  const auto target_start = request_line.find_first_not_of(ascii_white_space, method_end);
  if (target_start == std::string_view::npos) return {};
  const auto target_end = request_line.find_first_of(ascii_white_space, target_start);
  return request_line.substr(target_start, target_end == std::string_view::npos
                                               ? std::string_view::npos
                                               : target_end - target_start);
}

// The message goes into the markup unescaped, so it has to be fixed text like the literals in
// callback_answer.
std::string html_page(std::string_view message) {
  std::string page =
      "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Quorrelstead</title>"
      "<style>body{font-family:system-ui,sans-serif;background:#0f172a;color:#e2e8f0;"
      "display:flex;align-items:center;justify-content:center;height:100vh;margin:0}"
      "p{max-width:32rem;text-align:center;line-height:1.5}</style></head><body><p>";
  page.append(message);
  page.append("</p></body></html>");
  return page;
}

}  // namespace

CallbackRequest parse_callback_request(std::string_view received) {
  // The views below point into this string, so it must stay alive until the values are decoded.
  const std::string text = utf8_lossy(received);
  std::string_view request_line(text);
  request_line = request_line.substr(0, request_line.find('\n'));
  if (request_line.ends_with('\r')) request_line.remove_suffix(1);

  const auto target = request_target(request_line);
  const auto question = target.find('?');
  // Without a '?', question is npos and the whole target is the path.
  const auto path = target.substr(0, question);
  if (path != callback_path) return {CallbackStatus::not_found, {}, {}};

  CallbackRequest request;
  auto query = question == std::string_view::npos ? std::string_view{} : target.substr(question + 1);
  while (true) {
    // Keys are compared undecoded, and a repeated key overwrites the earlier value. A piece
    // without '=' counts as a key with an empty value.
    const auto amp = query.find('&');
    const auto piece = query.substr(0, amp);
    const auto equals = piece.find('=');
    const auto key = piece.substr(0, equals);
    const auto value = equals == std::string_view::npos ? std::string_view{} : piece.substr(equals + 1);
    if (key == "code") request.code = form_decode(value);
    if (key == "sso_error") request.error = form_decode(value);
    // Must come before the next step: npos + 1 wraps to 0, so nothing would be removed and the
    // loop would not end.
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  request.status = request.code || request.error ? CallbackStatus::ok : CallbackStatus::bad_request;
  return request;
}

std::string callback_answer(const CallbackRequest& request) {
  std::string_view status;
  std::string_view message;
  switch (request.status) {
    case CallbackStatus::ok:
      status = "200 OK";
      message = request.error
                    ? "The sign-in was not completed. You can close this tab and return to Quorrelstead."
                    : "You are signed in. You can close this tab and return to Quorrelstead.";
      break;
    case CallbackStatus::bad_request:
      status = "400 Bad Request";
      message = "That is not a sign-in result.";
      break;
    case CallbackStatus::not_found:
      status = "404 Not Found";
      message = "Not found.";
      break;
  }
  const std::string body = html_page(message);
  std::string answer = "HTTP/1.1 ";
  answer.append(status);
  answer.append("\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: ");
  // Content-Length counts bytes, so the body is built before the headers.
  answer.append(std::to_string(body.size()));
  answer.append("\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n");
  answer.append(body);
  return answer;
}

}  // namespace qls::sso
