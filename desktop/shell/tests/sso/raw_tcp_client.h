/*
 * Opens one blocking IPv4 connection per RawTcpClient, sends raw bytes and collects the reply, so
 * tests can send broken or unfinished requests. The socket belongs to the object and is closed by
 * close() or the destructor, whichever comes first; copying is deleted because two owners would
 * close the same descriptor.
 */
#pragma once

// A bare TCP client for talking to the listener the way a browser (or a
// hostile local program) would.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qls::sso::testing {

class RawTcpClient {
 public:
  // Connects to `port` on 127.0.0.1, or from `local_address` to `remote_address`.
  explicit RawTcpClient(std::uint16_t port, const char* remote_address = "127.0.0.1",
                        const char* local_address = nullptr) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) throw std::runtime_error("socket failed");
    if (local_address != nullptr) {
      sockaddr_in local{};
      local.sin_family = AF_INET;
      inet_pton(AF_INET, local_address, &local.sin_addr);
      // The port stays 0, so the system picks a free one.
      if (bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        throw std::runtime_error("bind failed");
      }
    }
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    inet_pton(AF_INET, remote_address, &remote.sin_addr);
    // A refused connection is recorded and not thrown, which lets port_listens ask a closed port.
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0;
  }
  RawTcpClient(const RawTcpClient&) = delete;
  RawTcpClient& operator=(const RawTcpClient&) = delete;
  ~RawTcpClient() { close(); }

  bool connected() const { return connected_; }
  int fd() const { return fd_; }

  void send_text(std::string_view text) {
    while (!text.empty()) {
      // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would
      // end the test process. send may take only part of the text, hence the loop.
      const ssize_t sent = ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL);
      if (sent <= 0) return;
      text.remove_prefix(static_cast<std::size_t>(sent));
    }
  }

  // Everything the server sends until it closes, or what came within `limit`.
  std::string receive_all(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    std::string received;
    const auto give_up_at = std::chrono::steady_clock::now() + limit;
    while (true) {
      // The time left is worked out anew for each read, so a server that trickles bytes cannot
      // stretch the limit.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          give_up_at - std::chrono::steady_clock::now());
      if (left.count() <= 0) return received;
      pollfd readable{fd_, POLLIN, 0};
      if (poll(&readable, 1, static_cast<int>(left.count())) <= 0) return received;
      char chunk[4096];
      const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
      if (got <= 0) return received;
      received.append(chunk, static_cast<std::size_t>(got));
    }
  }

  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

// True while something accepts connections on 127.0.0.1 at `port`.
inline bool port_listens(std::uint16_t port) { return RawTcpClient(port).connected(); }

inline std::string get_request(std::string_view target) {
  return "GET " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

}  // namespace qls::sso::testing
