#pragma once
// Reads a multipart form body part by part, within a byte limit, without ever letting the HTTP
// library's own failure (an exception answered as 500) reach the client.
#include <httplib.h>

#include <cstdint>
#include <vector>

#include "api_request.h"

// The parts of a multipart body. A body that is not multipart form data, has no boundary or is
// cut short is a 400; one over `limit` bytes of content is a 413.
std::vector<FormPart> read_form_parts(const httplib::Request &req, const httplib::ContentReader &reader,
                                      uint64_t limit);
