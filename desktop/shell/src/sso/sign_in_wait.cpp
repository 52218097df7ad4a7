#include "sign_in_wait.h"

#include <thread>

#include "callback_request.h"

namespace qls::sso {
namespace {

// Answers one loopback connection; the request it carried, as sorted.
CallbackRequest answer_connection(Connection& connection, const WaitLimits& limits) {
  const auto received = connection.read_request_head(limits.request_capacity, limits.connection_budget);
  // A client that has not finished its request within the budget is not a
  // browser coming back from the provider.
  const CallbackRequest request = received.timed_out
                                      ? CallbackRequest{CallbackStatus::not_found, {}, {}}
                                      : parse_callback_request(received.bytes);
  connection.send_answer_and_close(callback_answer(request));
  return request;
}

}  // namespace

void SystemWaitClock::sleep_for(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(duration);
}

WaitClock& system_wait_clock() {
  static SystemWaitClock clock;
  return clock;
}

std::variant<SsoWaitResult, std::string> wait_for_sign_in(TcpListener listener,
                                                          const std::atomic<bool>& cancelled,
                                                          WaitClock& clock,
                                                          const WaitLimits& limits) {
  const auto deadline = clock.now() + limits.deadline;
  while (true) {
    if (cancelled.load()) return SsoWaitResult{std::nullopt, std::nullopt, true};

    auto accepted = listener.accept_connection();
    if (std::holds_alternative<NoConnectionWaiting>(accepted)) {
      if (clock.now() >= deadline) return std::string(sign_in_timed_out_message);
      clock.sleep_for(limits.poll_interval);
      continue;
    }
    if (auto* failure = std::get_if<std::string>(&accepted)) {
      return "the local sign-in port failed: " + *failure;
    }

    auto& connection = std::get<Connection>(accepted);
    if (is_loopback_peer(connection.peer())) {
      const CallbackRequest request = answer_connection(connection, limits);
      if (request.status == CallbackStatus::ok) {
        return SsoWaitResult{request.code, request.error, false};
      }
    }
    // Connections keep coming: the deadline holds all the same.
    if (clock.now() >= deadline) return std::string(sign_in_timed_out_message);
  }
}

}  // namespace qls::sso
