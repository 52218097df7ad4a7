#pragma once

#include <sys/socket.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace qls::sso {

// True for IPv4 127.0.0.0/8 and IPv6 ::1.
bool is_loopback_peer(const sockaddr_storage& peer);

// An owned socket descriptor, closed when dropped.
class SocketHandle {
 public:
  SocketHandle() = default;
  explicit SocketHandle(int fd) : fd_(fd) {}
  SocketHandle(SocketHandle&& other) noexcept;
  SocketHandle& operator=(SocketHandle&& other) noexcept;
  SocketHandle(const SocketHandle&) = delete;
  SocketHandle& operator=(const SocketHandle&) = delete;
  ~SocketHandle();

  int fd() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }
  void close();

 private:
  int fd_ = -1;
};

// One browser connection, blocking, with write time-outs.
class Connection {
 public:
  Connection(SocketHandle socket, const sockaddr_storage& peer);

  const sockaddr_storage& peer() const { return peer_; }

  // Reads until the blank line that ends the request head, the peer stops
  // sending, `capacity` bytes are in, or `budget` has passed since the call.
  // `timed_out` tells the last case apart.
  struct Received {
    std::string bytes;
    bool timed_out = false;
  };
  Received read_request_head(std::size_t capacity, std::chrono::milliseconds budget);

  // Sends all of `bytes` and ends the connection; a peer that has gone away
  // is ignored (no SIGPIPE). Input not yet read is dropped first, so the
  // peer sees the answer and an orderly close, not a reset.
  void send_answer_and_close(std::string_view bytes);

 private:
  SocketHandle socket_;
  sockaddr_storage peer_;
};

struct NoConnectionWaiting {};

// A non-blocking TCP listener. Neither it nor its connections are inherited
// by programs that the shell starts (the browser).
class TcpListener {
 public:
  // Binds `address` (an IPv4 address in dotted form) at a port that the
  // system chooses. The error is the whole sentence for the page.
  static std::variant<TcpListener, std::string> open(std::string_view address);
  static std::variant<TcpListener, std::string> open_loopback() { return open("127.0.0.1"); }

  std::uint16_t port() const { return port_; }
  bool is_open() const { return socket_.is_open(); }
  void close() { socket_.close(); }

  // One waiting connection, nothing when none waits, or the failure's description.
  std::variant<Connection, NoConnectionWaiting, std::string> accept_connection();

 private:
  TcpListener(SocketHandle socket, std::uint16_t port) : socket_(std::move(socket)), port_(port) {}

  SocketHandle socket_;
  std::uint16_t port_ = 0;
};

}  // namespace qls::sso
