#pragma once
// A failure that a handler reports to the client as {error, code} with an HTTP status.
#include <stdexcept>
#include <string>

struct ApiError : std::runtime_error {
  int status;
  std::string code;
  ApiError(int status, std::string code, const std::string &message)
      : std::runtime_error(message), status(status), code(std::move(code)) {}
};

ApiError bad_request(const std::string &message);
ApiError not_found(const std::string &message);
ApiError conflict(const std::string &message);
ApiError too_large(const std::string &message);
ApiError unauthorized(const std::string &message);
ApiError forbidden(const std::string &message);
