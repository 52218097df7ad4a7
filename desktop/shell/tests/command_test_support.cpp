/*
 * Builds command requests that run against a throwaway application folder and deliver their answer
 * through a promise, so a test can dispatch first and wait afterwards.
 */
#include "command_test_support.hpp"

#include <random>

namespace qls::shell::testing {

TemporaryApp::TemporaryApp() {
  std::random_device random;
  root_ = std::filesystem::temp_directory_path() / ("qls-shell-test-" + std::to_string(random()));
  std::filesystem::create_directories(root_);
  paths_ = {root_ / "config", root_ / "data", root_ / "data", root_ / "cache", root_ / "data/logs"};
}

TemporaryApp::~TemporaryApp() {
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::optional<fw::Answer> PendingCall::wait(std::chrono::milliseconds limit) {
  if (answer.wait_for(limit) != std::future_status::ready) return std::nullopt;
  // get() uses up the future, so a call that has delivered its answer cannot be waited for again.
  return answer.get();
}

PendingCall make_call(std::string command, fw::RequestBody body) {
  auto promise = std::make_shared<std::promise<fw::Answer>>();
  PendingCall call;
  call.answer = promise->get_future();
  call.request.command = std::move(command);
  call.request.body = std::move(body);
  call.request.window = std::make_shared<FakeWindow>();
  call.request.app = std::make_shared<TemporaryApp>();
  call.request.responder = fw::Responder([promise](fw::Answer answer) { promise->set_value(std::move(answer)); });
  return call;
}

}  // namespace qls::shell::testing
