#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qls::sso {

enum class CallbackStatus { ok, bad_request, not_found };

// What the browser's request to the listener amounts to. `code` and `error`
// are the decoded `code` and `sso_error` values of a callback (status ok).
struct CallbackRequest {
  CallbackStatus status = CallbackStatus::not_found;
  std::optional<std::string> code;
  std::optional<std::string> error;
};

// Reads the request line of the bytes received and sorts the request.
CallbackRequest parse_callback_request(std::string_view received);

// The full HTTP answer (status line, headers, one-line HTML page) for a request.
std::string callback_answer(const CallbackRequest& request);

}  // namespace qls::sso
