/*
 * Sends one answer for one command. The resolve and reject methods meet in `deliver`, where the
 * first answer wins and later ones are dropped; a command that is destroyed or replaced while
 * still open is rejected, so its page is not left waiting.
 */
#include "qls/framework/responder.hpp"

#include <atomic>
#include <utility>

namespace qls::fw {

struct Responder::State {
  Delivery deliver;
  // Atomic, so that of two threads answering at once just one gets through.
  std::atomic<bool> answered{false};
};

Responder::Responder(Delivery deliver) : state_(std::make_shared<State>()) {
  state_->deliver = std::move(deliver);
}

Responder& Responder::operator=(Responder&& other) noexcept {
  if (this != &other) {
    if (state_ && !state_->answered) reject("the command was replaced before it answered");
    state_ = std::move(other.state_);
  }
  return *this;
}

Responder::~Responder() {
  if (state_ && !state_->answered) reject("the command ended without an answer");
}

void Responder::resolve(const nlohmann::ordered_json& value) {
  // With the replace handler, bytes that are not UTF-8 become U+FFFD instead of making dump throw.
  deliver({true, value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)});
}

void Responder::resolve_text(std::string json_text) { deliver({true, std::move(json_text)}); }

void Responder::reject(std::string_view message) {
  // Replace bytes that are not UTF-8 rather than fail to answer at all.
  deliver({false, nlohmann::json(std::string(message)).dump(-1, ' ', false,
                                                             nlohmann::json::error_handler_t::replace)});
}

// A moved-from Responder has no state and counts as answered.
bool Responder::answered() const { return !state_ || state_->answered; }

void Responder::deliver(Answer answer) {
  // exchange sets the flag and returns its old value in one step, which leaves no gap between test
  // and set.
  if (!state_ || state_->answered.exchange(true)) return;
  if (state_->deliver) state_->deliver(std::move(answer));
}

}  // namespace qls::fw
