#include "qls/framework/close_guard.hpp"

namespace qls::fw {

CloseGuard::Step CloseGuard::close_requested() {
  if (released_) return Step::close_now;
  if (asking_ || closing_) return Step::wait;
  closing_ = true;
  return Step::ask_page;
}

void CloseGuard::user_asked() { asking_ = true; }

bool CloseGuard::user_answered(bool leave) {
  asking_ = false;
  if (!closing_) return false;
  closing_ = leave;
  return leave;
}

bool CloseGuard::grace_elapsed() {
  if (!closing_ || asking_) return false;
  released_ = true;
  return true;
}

}  // namespace qls::fw
