/*
 * Keeps track of sign-ins by port under one mutex. take_pending_listener moves a sign-in from
 * pending_ to waiting_ and gives its listener to the caller; from then on cancel reaches it
 * through the shared flag alone, until forget_waiting_listener drops the entry.
 */
#include "sign_in_registry.h"

namespace qls::sso {

void SignInListenerRegistry::add_pending(std::uint16_t port, TcpListener listener) {
  PendingSignIn entry{std::move(listener), std::make_shared<std::atomic<bool>>(false)};
  std::optional<PendingSignIn> replaced;
  {
    const std::lock_guard guard(lock_);
    if (auto held = pending_.find(port); held != pending_.end()) {
      replaced = std::move(held->second);
      pending_.erase(held);
    }
    pending_.emplace(port, std::move(entry));
  }
  // `replaced` closes its listener here, outside the lock.
}

std::optional<PendingSignIn> SignInListenerRegistry::take_pending_listener(std::uint16_t port) {
  const std::lock_guard guard(lock_);
  const auto held = pending_.find(port);
  if (held == pending_.end()) return std::nullopt;
  PendingSignIn taken = std::move(held->second);
  pending_.erase(held);
  // Filed under the same lock as the removal, so a cancel cannot fall between the two maps and
  // miss the sign-in.
  waiting_[port] = taken.cancelled;
  return taken;
}

void SignInListenerRegistry::forget_waiting_listener(std::uint16_t port) {
  const std::lock_guard guard(lock_);
  waiting_.erase(port);
}

void SignInListenerRegistry::cancel(std::uint16_t port) {
  // Declared outside the locked block so that the listener closes after the lock is released.
  std::optional<PendingSignIn> abandoned;
  {
    const std::lock_guard guard(lock_);
    if (auto held = pending_.find(port); held != pending_.end()) {
      held->second.cancelled->store(true);
      abandoned = std::move(held->second);
      pending_.erase(held);
    }
    // The entry stays in place; the waiting side removes it when it ends.
    if (auto held = waiting_.find(port); held != waiting_.end()) held->second->store(true);
  }
}

bool SignInListenerRegistry::is_waiting(std::uint16_t port) {
  const std::lock_guard guard(lock_);
  return waiting_.contains(port);
}

SignInListenerRegistry& sign_in_listener_registry() {
  static SignInListenerRegistry registry;
  return registry;
}

}  // namespace qls::sso
