#pragma once
// Small pieces of file writing that the object store and its writer share.
#include <string>
#include <string_view>

// Throws a runtime_error naming `what` and the current errno.
[[noreturn]] void io_fail(const std::string &what);
// Writes all of `bytes`, retrying short and interrupted writes.
void write_all(int fd, std::string_view bytes, const std::string &path);
