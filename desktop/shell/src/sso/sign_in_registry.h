#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "loopback_socket.h"

namespace qls::sso {

using CancelFlag = std::shared_ptr<std::atomic<bool>>;

struct PendingSignIn {
  TcpListener listener;
  CancelFlag cancelled;
};

// Sign-ins by port: prepared ones with their open listener, and the flags of
// those whose wait runs. The lock is held only while the maps change.
class SignInListenerRegistry {
 public:
  // Files a prepared sign-in; one already held for the port is closed.
  void add_pending(std::uint16_t port, TcpListener listener);

  // Takes the prepared sign-in out and files its flag as waiting.
  std::optional<PendingSignIn> take_pending_listener(std::uint16_t port);

  void forget_waiting_listener(std::uint16_t port);

  // Closes a prepared sign-in, or tells a waiting one to end.
  void cancel(std::uint16_t port);

  bool is_waiting(std::uint16_t port);

 private:
  std::mutex lock_;
  std::map<std::uint16_t, PendingSignIn> pending_;
  std::map<std::uint16_t, CancelFlag> waiting_;
};

// The one registry of the process.
SignInListenerRegistry& sign_in_listener_registry();

}  // namespace qls::sso
