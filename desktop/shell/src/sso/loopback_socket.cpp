/*
 * Wraps POSIX sockets for a short local exchange: a listener on an IPv4 port, and connections that
 * read one request head and send one answer. Descriptors pass from owner to owner through
 * SocketHandle, whose moves leave -1 behind so that a descriptor is closed once. TcpListener::open
 * gives the listener and accept_connection its connections; on a Connection, read_request_head has
 * to come before send_answer_and_close, which closes the socket.
 */
#include "loopback_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace qls::sso {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view end_of_head = "\r\n\r\n";
constexpr int write_timeout_seconds = 5;

std::string describe_errno(int error) { return std::strerror(error); }

}  // namespace

bool is_loopback_peer(const sockaddr_storage& peer) {
  if (peer.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(peer);
    return (ntohl(v4.sin_addr.s_addr) >> 24) == 127;
  }
  if (peer.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(peer);
    return IN6_IS_ADDR_LOOPBACK(&v6.sin6_addr);
  }
  return false;
}

SocketHandle::SocketHandle(SocketHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

SocketHandle& SocketHandle::operator=(SocketHandle&& other) noexcept {
  if (this != &other) {
    // The descriptor held so far would leak if it were overwritten; the check above keeps a
    // self-move from closing its own socket.
    close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

SocketHandle::~SocketHandle() { close(); }

void SocketHandle::close() {
  if (fd_ >= 0) {
    ::close(fd_);
    // Makes a later close or the destructor do nothing; the system may have given the same number
    // to another file by then.
    fd_ = -1;
  }
}

Connection::Connection(SocketHandle socket, const sockaddr_storage& peer)
    : socket_(std::move(socket)), peer_(peer) {
  // A connection may come in with the listener's non-blocking mode.
  const int flags = fcntl(socket_.fd(), F_GETFL);
  if (flags >= 0) fcntl(socket_.fd(), F_SETFL, flags & ~O_NONBLOCK);
  // These limits apply to each single send or recv, not to the whole exchange.
  const timeval timeout{write_timeout_seconds, 0};
  setsockopt(socket_.fd(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  setsockopt(socket_.fd(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
}

Connection::Received Connection::read_request_head(std::size_t capacity,
                                                   std::chrono::milliseconds budget) {
  Received received;
  // One fixed end for all rounds, so a client that sends byte by byte cannot stretch its time.
  const auto give_up_at = Clock::now() + budget;
  std::string& bytes = received.bytes;
  while (bytes.size() < capacity) {
    if (bytes.size() >= end_of_head.size() && bytes.find(end_of_head) != std::string::npos) break;
    // Rounded up, so 0.4 ms left becomes a poll of 1 ms; rounding down would give 0 and report a
    // time-out too early.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(give_up_at - Clock::now()).count();
    if (left <= 0) {
      received.timed_out = true;
      break;
    }
    pollfd readable{socket_.fd(), POLLIN, 0};
    const int ready = poll(&readable, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      received.timed_out = true;
      break;
    }
    // A failed poll, like a closed peer below, leaves timed_out false, and the caller gets the
    // bytes read so far.
    if (ready < 0) break;
    char chunk[1024];
    // Keeps the total within capacity: with 8000 of 8192 bytes in, at most 192 more are read.
    const std::size_t room = std::min(sizeof chunk, capacity - bytes.size());
    const ssize_t got = recv(socket_.fd(), chunk, room, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  return received;
}

void Connection::send_answer_and_close(std::string_view bytes) {
  while (!bytes.empty()) {
    // One send may take only part of the bytes, so the view shrinks by what went out. An error,
    // including the send time-out, gives up on the rest.
    const ssize_t sent = send(socket_.fd(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) break;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  shutdown(socket_.fd(), SHUT_WR);
  char discarded[1024];
  // MSG_DONTWAIT takes only input that has already arrived, so a silent peer does not delay the
  // close.
  while (recv(socket_.fd(), discarded, sizeof discarded, MSG_DONTWAIT) > 0) {
  }
  socket_.close();
}

std::variant<TcpListener, std::string> TcpListener::open(std::string_view address) {
  const auto fail = [](std::string_view prefix, int error) {
    return std::string(prefix) + describe_errno(error);
  };
  SocketHandle socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket.is_open()) return fail("could not open a local port for the sign-in: ", errno);

  sockaddr_in bound{};
  bound.sin_family = AF_INET;
  bound.sin_port = 0;
  if (inet_pton(AF_INET, std::string(address).c_str(), &bound.sin_addr) != 1) {
    return fail("could not open a local port for the sign-in: ", EINVAL);
  }
  if (bind(socket.fd(), reinterpret_cast<const sockaddr*>(&bound), sizeof bound) != 0 ||
      listen(socket.fd(), SOMAXCONN) != 0) {
    return fail("could not open a local port for the sign-in: ", errno);
  }

  // Port 0 let the system choose, so the actual number has to be read back.
  socklen_t length = sizeof bound;
  if (getsockname(socket.fd(), reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
    return fail("could not read the local port: ", errno);
  }

  // Lets accept_connection return at once when nobody waits, so its caller can check for
  // cancellation and the deadline between tries.
  const int flags = fcntl(socket.fd(), F_GETFL);
  if (flags < 0 || fcntl(socket.fd(), F_SETFL, flags | O_NONBLOCK) != 0) {
    return fail("could not configure the local port: ", errno);
  }
  return TcpListener(std::move(socket), ntohs(bound.sin_port));
}

std::variant<Connection, NoConnectionWaiting, std::string> TcpListener::accept_connection() {
  while (true) {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    const int fd = accept4(socket_.fd(), reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    if (fd >= 0) return Connection(SocketHandle(fd), peer);
    const int error = errno;
    if (error == EAGAIN || error == EWOULDBLOCK) return NoConnectionWaiting{};
    // A connection that was reset before we took it, or a signal, is no
    // failure of the port.
    if (error == EINTR || error == ECONNABORTED || error == EPROTO) continue;
    return describe_errno(error);
  }
}

}  // namespace qls::sso
