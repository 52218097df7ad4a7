/*
 * Builds the common errors that handlers throw, fixing the HTTP status and the machine-readable
 * code of each so that callers supply only the message.
 */
#include "api_error.h"

ApiError bad_request(const std::string &message) { return {400, "invalid_request", message}; }
ApiError not_found(const std::string &message) { return {404, "not_found", message}; }
ApiError conflict(const std::string &message) { return {409, "conflict", message}; }
ApiError too_large(const std::string &message) { return {413, "too_large", message}; }
ApiError unauthorized(const std::string &message) { return {401, "unauthorized", message}; }
ApiError forbidden(const std::string &message) { return {403, "forbidden", message}; }
