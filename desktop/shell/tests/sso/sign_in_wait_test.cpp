/*
 * Runs wait_for_sign_in against real sockets and checks what the client receives, what the wait
 * returns and when it ends. RunningWait puts one wait on its own thread and owns its cancel flag,
 * while exchange plays a client that sends one request and reads the answer. FakeClock replaces
 * real time for the long deadline, so those tests call the wait directly on the test thread. A
 * listener is moved into the wait, so its port number has to be read beforehand. The loopback
 * filter on peer addresses is tested both alone and through a live connection.
 */
#include "sign_in_wait.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <future>
#include <optional>
#include <thread>

#include "raw_tcp_client.h"

namespace qls::sso {
namespace {

using namespace std::chrono_literals;
using testing::get_request;
using testing::port_listens;
using testing::RawTcpClient;
using Outcome = std::variant<SsoWaitResult, std::string>;

// The full expected answer, compared byte for byte. The 404 is the byte length of the body and not
// a status, so a change to the page text must change it too.
constexpr std::string_view signed_in_answer =
    "HTTP/1.1 200 OK\r\n"
    "Content-Type: text/html; charset=utf-8\r\n"
    "Content-Length: 404\r\n"
    "Cache-Control: no-store\r\n"
    "Connection: close\r\n"
    "\r\n"
    "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Quorrelstead</title>"
    "<style>body{font-family:system-ui,sans-serif;background:#0f172a;color:#e2e8f0;display:flex;"
    "align-items:center;justify-content:center;height:100vh;margin:0}p{max-width:32rem;"
    "text-align:center;line-height:1.5}</style></head><body><p>You are signed in. You can close "
    "this tab and return to Quorrelstead.</p></body></html>";

TcpListener open_listener(std::string_view address = "127.0.0.1") {
  auto opened = TcpListener::open(address);
  if (auto* failure = std::get_if<std::string>(&opened)) throw std::runtime_error(*failure);
  return std::move(std::get<TcpListener>(opened));
}

// One wait running on its own thread, as on the blocking pool.
class RunningWait {
 public:
  explicit RunningWait(WaitLimits limits = {}, WaitClock& clock = system_wait_clock())
      : RunningWait(open_listener(), limits, clock) {}
  RunningWait(TcpListener listener, WaitLimits limits, WaitClock& clock = system_wait_clock())
      : port_(listener.port()) {
    // The thread uses cancelled_ through this, so the object must outlive the wait; the destructor
    // sees to that. The call stands in the body, after the members are initialised, so the thread
    // finds the flag ready.
    outcome_ = std::async(std::launch::async, [this, listener = std::move(listener), limits,
                                               &clock]() mutable {
      return wait_for_sign_in(std::move(listener), cancelled_, clock, limits);
    });
  }
  ~RunningWait() {
    // Raising the flag first keeps the wait below short; otherwise a test that leaves early would
    // hang until the deadline. After outcome() the future is no longer valid and there is nothing
    // left to wait for.
    cancelled_ = true;
    if (outcome_.valid()) outcome_.wait();
  }

  std::uint16_t port() const { return port_; }
  void cancel() { cancelled_ = true; }
  bool ended_within(std::chrono::milliseconds limit) {
    return outcome_.wait_for(limit) == std::future_status::ready;
  }
  // get() empties the future, so the result can be fetched once, and ended_within must not be
  // called after it.
  Outcome outcome() { return outcome_.get(); }
  SsoWaitResult result() {
    auto ended = outcome();
    if (auto* failure = std::get_if<std::string>(&ended)) {
      ADD_FAILURE() << "the wait failed: " << *failure;
      return {};
    }
    return std::get<SsoWaitResult>(ended);
  }

 private:
  std::uint16_t port_;
  std::atomic<bool> cancelled_{false};
  std::future<Outcome> outcome_;
};

std::string exchange(std::uint16_t port, std::string_view request) {
  RawTcpClient client(port);
  client.send_text(request);
  return client.receive_all();
}

std::string status_line(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

TEST(SignInWait, GoodCallbackGetsTheSignedInPageAndEndsTheWait) {
  RunningWait wait;
  EXPECT_EQ(exchange(wait.port(), get_request("/auth/callback?code=abc%2Bdef")), signed_in_answer);
  const auto result = wait.result();
  EXPECT_EQ(result.code, "abc+def");
  EXPECT_EQ(result.error, std::nullopt);
  EXPECT_FALSE(result.cancelled);
  // result() has returned, so the wait is over and its listener must be closed by now; asked
  // earlier, the port could still be open.
  EXPECT_FALSE(port_listens(wait.port()));
}

TEST(SignInWait, ProviderErrorEndsTheWaitWithTheNotCompletedPage) {
  RunningWait wait;
  const auto answer = exchange(wait.port(), get_request("/auth/callback?sso_error=access+denied"));
  EXPECT_EQ(status_line(answer), "HTTP/1.1 200 OK");
  EXPECT_NE(answer.find("The sign-in was not completed."), std::string::npos);
  const auto result = wait.result();
  EXPECT_EQ(result.code, std::nullopt);
  EXPECT_EQ(result.error, "access denied");
}

TEST(SignInWait, StrayRequestsGetTheirPageAndTheWaitGoesOn) {
  RunningWait wait;
  const struct {
    std::string request;
    std::string expected_status;
  } strays[] = {
      {get_request("/favicon.ico"), "HTTP/1.1 404 Not Found"},
      {get_request("/auth/callback"), "HTTP/1.1 400 Bad Request"},
      {get_request("/auth/callback?state=x"), "HTTP/1.1 400 Bad Request"},
      {"not http at all\r\n\r\n", "HTTP/1.1 404 Not Found"},
      {std::string(9000, 'A'), "HTTP/1.1 404 Not Found"},  // more than the buffer holds
  };
  for (const auto& [request, expected_status] : strays) {
    EXPECT_EQ(status_line(exchange(wait.port(), request)), expected_status) << request.substr(0, 40);
    EXPECT_FALSE(wait.ended_within(0ms));
  }
  {
    RawTcpClient closes_at_once(wait.port());  // connects and sends nothing
  }
  EXPECT_EQ(status_line(exchange(wait.port(), get_request("/auth/callback?code=a&code=b"))),
            "HTTP/1.1 200 OK");
  EXPECT_EQ(wait.result().code, "b");
}

TEST(SignInWait, CancelEndsTheWaitWithinASecond) {
  RunningWait wait;
  // The pause lets the wait reach its polling first, so that the cancel meets a running wait.
  ASSERT_FALSE(wait.ended_within(200ms));
  wait.cancel();
  ASSERT_TRUE(wait.ended_within(1s));
  const auto result = wait.result();
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(result.code, std::nullopt);
  EXPECT_EQ(result.error, std::nullopt);
  EXPECT_FALSE(port_listens(wait.port()));
}

// Virtual time: each sleep moves it on; `jump_after_first_read` moves it past
// the deadline as soon as the wait has computed its deadline.
class FakeClock final : public WaitClock {
 public:
  explicit FakeClock(std::chrono::milliseconds jump_after_first_read = 0ms)
      : jump_(jump_after_first_read) {}
  // Returns the time before the jump. With a jump of 601 s the first reading is 0, which puts the
  // deadline at 600 s, and the next reading is 601 s, already past it.
  std::chrono::steady_clock::time_point now() override {
    const auto current = now_;
    now_ += jump_;
    jump_ = 0ms;
    return current;
  }
  void sleep_for(std::chrono::milliseconds duration) override {
    now_ += duration;
    ++sleeps_;
  }
  int sleeps() const { return sleeps_; }

 private:
  std::chrono::steady_clock::time_point now_{};
  std::chrono::milliseconds jump_;
  int sleeps_ = 0;
};

TEST(SignInWait, GivesUpAfterSixHundredSecondsAndFreesThePort) {
  FakeClock clock;
  auto listener = open_listener();
  const auto port = listener.port();
  std::atomic<bool> cancelled{false};
  const auto outcome = wait_for_sign_in(std::move(listener), cancelled, clock);
  ASSERT_TRUE(std::holds_alternative<std::string>(outcome));
  EXPECT_EQ(std::get<std::string>(outcome), "the sign-in was not completed in time; please try again");
  // No real time passes: 600 s divided into sleeps of 100 ms gives 6000, so a different interval
  // or one round too many shows up here.
  EXPECT_EQ(clock.sleeps(), 6000);  // polled every 100 ms until the deadline
  EXPECT_FALSE(port_listens(port));
}

TEST(SignInWait, ConnectionsArrivingWithoutEndDoNotOutlastTheDeadline) {
  auto listener = open_listener();
  const auto port = listener.port();
  // Two strays queue up before the wait starts; the deadline passes while
  // the first is handled, so the second is never answered.
  RawTcpClient first(port);
  // Connecting and sending work before anything accepts, because the kernel completes connections
  // for a listening socket and holds them in its queue.
  first.send_text(get_request("/favicon.ico"));
  RawTcpClient second(port);
  second.send_text(get_request("/favicon.ico"));

  FakeClock clock(601s);
  std::atomic<bool> cancelled{false};
  const auto outcome = wait_for_sign_in(std::move(listener), cancelled, clock);
  EXPECT_EQ(std::get<std::string>(outcome), "the sign-in was not completed in time; please try again");
  EXPECT_EQ(status_line(first.receive_all()), "HTTP/1.1 404 Not Found");
  EXPECT_EQ(second.receive_all(), "");
}

TEST(SignInWait, SilentClientIsAnsweredWhenItsBudgetIsSpent) {
  WaitLimits limits;
  limits.connection_budget = 300ms;
  RunningWait wait(limits);
  RawTcpClient silent(wait.port());
  silent.send_text("GET /auth/callback?code=half");  // never finishes its request
  const auto started = std::chrono::steady_clock::now();
  // The path is right, but the request has no end, so the half-received code must not be taken as
  // a result.
  EXPECT_EQ(status_line(silent.receive_all()), "HTTP/1.1 404 Not Found");
  // The clock starts after the connection is made, so part of the 300 ms may already be spent; 50
  // ms of slack allows for that.
  EXPECT_GE(std::chrono::steady_clock::now() - started, 250ms);
  EXPECT_FALSE(wait.ended_within(0ms));
  EXPECT_EQ(status_line(exchange(wait.port(), get_request("/auth/callback?code=c"))), "HTTP/1.1 200 OK");
  EXPECT_EQ(wait.result().code, "c");
}

TEST(SignInWait, TricklingClientCannotHoldACancelledWaitPastItsBudget) {
  RunningWait wait;  // the real five-second budget
  RawTcpClient trickler(wait.port());
  std::atomic<bool> stop{false};
  // One byte every 4 s comes sooner than a five-second limit per read would fire, so it takes a
  // budget for the whole connection to end this. The pause is split into 40 ticks of 100 ms so
  // that stop is noticed quickly.
  std::thread trickle([&] {
    const std::string request = get_request("/auth/callback?code=slow");
    for (std::size_t at = 0; at < request.size() && !stop; ++at) {
      trickler.send_text(request.substr(at, 1));
      for (int tick = 0; tick < 40 && !stop; ++tick) std::this_thread::sleep_for(100ms);  // 4 s a byte
    }
  });
  std::this_thread::sleep_for(300ms);  // the trickler's connection is being handled
  const auto cancelled_at = std::chrono::steady_clock::now();
  wait.cancel();
  const bool ended = wait.ended_within(8s);
  const auto took = std::chrono::steady_clock::now() - cancelled_at;
  stop = true;
  // Join before the ASSERT: it returns from the test on failure, and destroying a thread that is
  // still joinable ends the process.
  trickle.join();
  ASSERT_TRUE(ended);
  // About 0.3 s of the 5 s budget is gone when the cancel comes, which leaves some 4.7 s, between
  // the 4 s required here and the 8 s allowed above.
  EXPECT_GE(took, 4s);  // the connection in hand was finished first
  EXPECT_TRUE(wait.result().cancelled);
  EXPECT_EQ(status_line(trickler.receive_all(1s)), "HTTP/1.1 404 Not Found");
}

TEST(SignInWait, BrowserThatResetsBeforeTheAnswerLeavesTheWaitRunning) {
  auto listener = open_listener();
  {
    // Gone with a reset in the middle of its request: the read meets the
    // reset, and the answer is then written to a dead socket.
    RawTcpClient impatient(listener.port());
    impatient.send_text("GET /favicon.ico HTTP/1.1\r\n");
    // Linger switched on with a time of zero makes close send a reset instead of an orderly end.
    linger abort_on_close{1, 0};
    setsockopt(impatient.fd(), SOL_SOCKET, SO_LINGER, &abort_on_close, sizeof abort_on_close);
  }
  RunningWait wait(std::move(listener), {});
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(wait.ended_within(0ms));
  EXPECT_EQ(status_line(exchange(wait.port(), get_request("/auth/callback?code=after"))),
            "HTTP/1.1 200 OK");
  EXPECT_EQ(wait.result().code, "after");
}

sockaddr_storage ipv4_peer(const char* address) {
  sockaddr_storage peer{};
  auto& v4 = reinterpret_cast<sockaddr_in&>(peer);
  v4.sin_family = AF_INET;
  inet_pton(AF_INET, address, &v4.sin_addr);
  return peer;
}

sockaddr_storage ipv6_peer(const char* address) {
  sockaddr_storage peer{};
  auto& v6 = reinterpret_cast<sockaddr_in6&>(peer);
  v6.sin6_family = AF_INET6;
  inet_pton(AF_INET6, address, &v6.sin6_addr);
  return peer;
}

TEST(LoopbackPeer, OnlyLoopbackAddressesCount) {
  EXPECT_TRUE(is_loopback_peer(ipv4_peer("127.0.0.1")));
  EXPECT_TRUE(is_loopback_peer(ipv4_peer("127.200.3.4")));
  EXPECT_TRUE(is_loopback_peer(ipv6_peer("::1")));
  EXPECT_FALSE(is_loopback_peer(ipv4_peer("128.0.0.1")));
  EXPECT_FALSE(is_loopback_peer(ipv4_peer("10.0.0.127")));
  EXPECT_FALSE(is_loopback_peer(ipv4_peer("0.0.0.0")));
  EXPECT_FALSE(is_loopback_peer(ipv6_peer("::")));
  EXPECT_FALSE(is_loopback_peer(ipv6_peer("fe80::1")));
  EXPECT_FALSE(is_loopback_peer(ipv6_peer("::2")));
}

std::optional<std::string> non_loopback_ipv4_address() {
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) return std::nullopt;
  std::optional<std::string> found;
  // entry walks the list while interfaces keeps its head, which freeifaddrs needs. Interfaces
  // without an address have a null ifa_addr and are skipped.
  for (auto* entry = interfaces; entry != nullptr && !found; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    const auto& v4 = *reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
    if ((ntohl(v4.sin_addr.s_addr) >> 24) == 127) continue;
    char text[INET_ADDRSTRLEN];
    if (inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text) != nullptr) found = text;
  }
  freeifaddrs(interfaces);
  return found;
}

TEST(SignInWait, PeerFromAnotherAddressIsClosedWithoutAnAnswer) {
  const auto outside = non_loopback_ipv4_address();
  if (!outside) GTEST_SKIP() << "this machine has no address besides the loopback";
  // Listen on every address so that a connection can come from outside the loopback.
  RunningWait wait(open_listener("0.0.0.0"), {});
  RawTcpClient stranger(wait.port(), outside->c_str(), outside->c_str());
  ASSERT_TRUE(stranger.connected());
  stranger.send_text(get_request("/auth/callback?code=stolen"));
  EXPECT_EQ(stranger.receive_all(), "");
  EXPECT_FALSE(wait.ended_within(100ms));
  EXPECT_EQ(status_line(exchange(wait.port(), get_request("/auth/callback?code=mine"))),
            "HTTP/1.1 200 OK");
  EXPECT_EQ(wait.result().code, "mine");
}

}  // namespace
}  // namespace qls::sso
