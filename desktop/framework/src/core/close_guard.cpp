#include "qls/framework/close_guard.hpp"

namespace qls::fw {

CloseGuard::Step CloseGuard::close_requested() {
  switch (state_) {
    case State::idle:
      state_ = State::awaiting_page;
      return Step::ask_page;
    case State::awaiting_page:
    case State::asking_user:
      return Step::wait;
    case State::released:
      return Step::close_now;
  }
  return Step::wait;
}

void CloseGuard::user_asked() {
  if (state_ == State::awaiting_page) state_ = State::asking_user;
}

bool CloseGuard::user_answered(bool leave) {
  if (state_ != State::asking_user) return false;
  state_ = leave ? State::awaiting_page : State::idle;
  return leave;
}

bool CloseGuard::grace_elapsed() {
  if (state_ != State::awaiting_page) return false;
  state_ = State::released;
  return true;
}

}  // namespace qls::fw
