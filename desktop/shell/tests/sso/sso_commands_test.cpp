#include "sso_commands.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "raw_tcp_client.h"

extern char** environ;

namespace qls::sso {
namespace {

using namespace std::chrono_literals;
using testing::get_request;
using testing::port_listens;
using testing::RawTcpClient;

constexpr std::string_view provider_start = "https://id.example.org/api/oidc/google/start";

class RecordingOpener final : public UrlOpener {
 public:
  explicit RecordingOpener(bool launches = true) : launches_(launches) {}
  bool open(const std::string& url) override {
    opened.push_back(url);
    return launches_;
  }
  std::vector<std::string> opened;

 private:
  bool launches_;
};

SsoWaitOutcome run_here(std::function<SsoWaitOutcome()> job) { return job(); }

class SsoCommands : public ::testing::Test {
 protected:
  SsoPrepareResult prepare(UrlOpener& opener) {
    auto outcome = sso_prepare(provider_start, opener, registry);
    if (auto* failure = std::get_if<std::string>(&outcome)) throw std::runtime_error(*failure);
    return std::get<SsoPrepareResult>(outcome);
  }

  std::future<SsoWaitOutcome> wait_in_background(std::uint16_t port) {
    return std::async(std::launch::async, [this, port] { return sso_wait(port, run_here, registry); });
  }

  void until_waiting(std::uint16_t port) {
    for (int tries = 0; tries < 500 && !registry.is_waiting(port); ++tries) {
      std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(registry.is_waiting(port));
  }

  std::string failure_of(const SsoWaitOutcome& outcome) {
    const auto* failure = std::get_if<std::string>(&outcome);
    return failure != nullptr ? *failure : "(no failure)";
  }

  SignInListenerRegistry registry;
  RecordingOpener opener;
};

TEST_F(SsoCommands, PrepareListensOnLoopbackAndOpensTheBrowser) {
  const auto prepared = prepare(opener);
  EXPECT_EQ(prepared.url, std::string(provider_start) + "?return_to=http%3A%2F%2F127.0.0.1%3A" +
                              std::to_string(prepared.port) + "%2Fauth%2Fcallback");
  EXPECT_TRUE(prepared.opened);
  EXPECT_EQ(opener.opened, std::vector<std::string>{prepared.url});
  EXPECT_TRUE(port_listens(prepared.port));

  RecordingOpener no_browser(false);
  const auto unopened = prepare(no_browser);
  EXPECT_FALSE(unopened.opened);
  EXPECT_NE(unopened.port, prepared.port);
  EXPECT_TRUE(port_listens(unopened.port));
}

TEST_F(SsoCommands, RefusedStartAddressOpensNeitherPortNorBrowser) {
  for (const char* refused : {"HTTPS://id.example.org/start", "https://id.example.org/start?a=1",
                              "http://example.org/x", "https://u@h/"}) {
    const auto outcome = sso_prepare(refused, opener, registry);
    EXPECT_TRUE(std::holds_alternative<std::string>(outcome)) << refused;
  }
  EXPECT_TRUE(opener.opened.empty());
}

TEST_F(SsoCommands, WaitHandsOverTheCodeOnceThenForgetsThePort) {
  const auto prepared = prepare(opener);
  auto waiting = wait_in_background(prepared.port);
  until_waiting(prepared.port);

  RawTcpClient browser(prepared.port);
  browser.send_text(get_request("/auth/callback?code=abc%2Bdef"));
  EXPECT_TRUE(browser.receive_all().starts_with("HTTP/1.1 200 OK\r\n"));

  const auto outcome = waiting.get();
  ASSERT_TRUE(std::holds_alternative<SsoWaitResult>(outcome)) << failure_of(outcome);
  const auto& result = std::get<SsoWaitResult>(outcome);
  EXPECT_EQ(result.code, "abc+def");
  EXPECT_EQ(result.error, std::nullopt);
  EXPECT_FALSE(result.cancelled);
  EXPECT_FALSE(registry.is_waiting(prepared.port));
  EXPECT_FALSE(port_listens(prepared.port));
  EXPECT_EQ(failure_of(sso_wait(prepared.port, run_here, registry)),
            "that sign-in is not waiting for a browser");
}

TEST_F(SsoCommands, CancelDuringTheWaitAnswersCancelledWithinASecond) {
  const auto prepared = prepare(opener);
  auto waiting = wait_in_background(prepared.port);
  until_waiting(prepared.port);

  sso_cancel(prepared.port, registry);
  ASSERT_EQ(waiting.wait_for(1s), std::future_status::ready);
  const auto outcome = waiting.get();
  ASSERT_TRUE(std::holds_alternative<SsoWaitResult>(outcome)) << failure_of(outcome);
  const auto& result = std::get<SsoWaitResult>(outcome);
  EXPECT_EQ(result.code, std::nullopt);
  EXPECT_EQ(result.error, std::nullopt);
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(failure_of(sso_wait(prepared.port, run_here, registry)),
            "that sign-in is not waiting for a browser");
}

TEST_F(SsoCommands, CancelBeforeTheWaitClosesTheListenerAndLeavesOthersAlone) {
  const auto abandoned = prepare(opener);
  const auto kept = prepare(opener);
  sso_cancel(abandoned.port, registry);
  sso_cancel(1, registry);  // never prepared: nothing happens
  EXPECT_FALSE(port_listens(abandoned.port));
  EXPECT_TRUE(port_listens(kept.port));
  EXPECT_EQ(failure_of(sso_wait(abandoned.port, run_here, registry)),
            "that sign-in is not waiting for a browser");
}

TEST_F(SsoCommands, WaitThatCannotRunReportsTheListenerStopped) {
  const auto prepared = prepare(opener);
  const BlockingRunner broken_pool = [](std::function<SsoWaitOutcome()>) -> SsoWaitOutcome {
    throw std::runtime_error("the blocking pool has shut down");
  };
  EXPECT_EQ(failure_of(sso_wait(prepared.port, broken_pool, registry)),
            "the sign-in listener stopped: the blocking pool has shut down");
  EXPECT_FALSE(registry.is_waiting(prepared.port));
  EXPECT_FALSE(port_listens(prepared.port));
}

TEST_F(SsoCommands, ListenerIsNotInheritedByProgramsTheShellStarts) {
  const auto prepared = prepare(opener);
  // Stands in for the browser that the default handler launches.
  pid_t browser = 0;
  char program[] = "sleep";
  char seconds[] = "30";
  char* arguments[] = {program, seconds, nullptr};
  ASSERT_EQ(posix_spawnp(&browser, program, nullptr, nullptr, arguments, environ), 0);

  sso_cancel(prepared.port, registry);
  const bool still_listening = port_listens(prepared.port);
  kill(browser, SIGTERM);
  waitpid(browser, nullptr, 0);
  EXPECT_FALSE(still_listening);
}

}  // namespace
}  // namespace qls::sso
