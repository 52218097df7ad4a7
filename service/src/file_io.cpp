/*
 * Reports failed system calls as exceptions and writes whole buffers to a descriptor.
 */
#include "file_io.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

void io_fail(const std::string &what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

void write_all(int fd, std::string_view bytes, const std::string &path) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      io_fail("write " + path);
    }
    // After a short write, the loop resumes at the first unwritten byte.
    bytes.remove_prefix(size_t(written));
  }
}
