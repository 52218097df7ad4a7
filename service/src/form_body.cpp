/*
 * Collects a multipart body into memory as a list of parts. Headers are checked first, then the
 * reader's callbacks open a part and append its content.
 */
#include "form_body.h"

std::vector<FormPart> read_form_parts(const httplib::Request &req, const httplib::ContentReader &reader,
                                      uint64_t limit) {
  if (!req.is_multipart_form_data())
    throw bad_request("The request body must be multipart form data");
  if (req.get_header_value("Content-Type").find("boundary=") == std::string::npos)
    throw bad_request("The form data has no boundary");
  if (req.get_header_value<uint64_t>("Content-Length") > limit)
    throw too_large("The request body is too large");

  std::vector<FormPart> parts;
  // Totals the content of all parts together, which also covers bodies sent without a
  // Content-Length.
  uint64_t received = 0;
  bool too_big = false;
  bool read = false;
  try {
    read = reader(
        [&](const httplib::MultipartFormData &header) {
          parts.push_back({header.name, header.filename, header.content_type, {}});
          return true;
        },
        [&](const char *data, size_t length) {
          received += length;
          // Content arriving before any part header has nowhere to go; it stops the read and ends
          // as a 400.
          if (received > limit || parts.empty()) {
            too_big = received > limit;
            return false;
          }
          parts.back().content.append(data, length);
          return true;
        });
  } catch (const std::exception &) {
    read = false;
  }
  // Tested before read, because stopping at the limit also makes the reader report failure.
  if (too_big) throw too_large("The request body is too large");
  if (!read) throw bad_request("The form data could not be read; it may be cut short or malformed");
  return parts;
}
