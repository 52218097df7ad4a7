#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace qls::fw {

// What goes back to the page: success carries JSON text that the page parses;
// failure carries a JSON string, which the page's promise rejects with.
struct Answer {
  bool ok = false;
  std::string json_text;
};

// Answers one request exactly once. It may be moved to any thread; the
// delivery function decides how the answer reaches the page. A responder
// dropped without an answer rejects the request, so no call hangs forever.
class Responder {
 public:
  using Delivery = std::function<void(Answer)>;

  Responder() = default;
  explicit Responder(Delivery deliver);
  Responder(Responder&&) noexcept = default;
  Responder& operator=(Responder&&) noexcept;
  Responder(const Responder&) = delete;
  Responder& operator=(const Responder&) = delete;
  ~Responder();

  void resolve(const nlohmann::ordered_json& value);
  // Resolves with JSON text that is already serialized.
  void resolve_text(std::string json_text);
  void reject(std::string_view message);

  bool answered() const;

 private:
  void deliver(Answer answer);

  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace qls::fw
