#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <variant>

#include "loopback_socket.h"

namespace qls::sso {

// Answer of `sso_wait`.
struct SsoWaitResult {
  std::optional<std::string> code;
  std::optional<std::string> error;
  bool cancelled = false;
};

// Time as the wait loop sees it; tests replace it to pass the deadline quickly.
class WaitClock {
 public:
  virtual ~WaitClock() = default;
  virtual std::chrono::steady_clock::time_point now() = 0;
  virtual void sleep_for(std::chrono::milliseconds duration) = 0;
};

class SystemWaitClock final : public WaitClock {
 public:
  std::chrono::steady_clock::time_point now() override { return std::chrono::steady_clock::now(); }
  void sleep_for(std::chrono::milliseconds duration) override;
};

WaitClock& system_wait_clock();

struct WaitLimits {
  std::chrono::milliseconds deadline = std::chrono::seconds(600);
  std::chrono::milliseconds poll_interval{100};
  // Everything one connection may take, so that no client can hold the loop.
  std::chrono::milliseconds connection_budget = std::chrono::seconds(5);
  std::size_t request_capacity = 8192;
};

inline constexpr std::string_view sign_in_timed_out_message =
    "the sign-in was not completed in time; please try again";

// Waits on `listener` for the browser's return until a callback arrives,
// `cancelled` is set or the deadline passes; closes the listener on every
// ending. The error is the whole sentence for the page.
std::variant<SsoWaitResult, std::string> wait_for_sign_in(TcpListener listener,
                                                          const std::atomic<bool>& cancelled,
                                                          WaitClock& clock,
                                                          const WaitLimits& limits = {});

}  // namespace qls::sso
