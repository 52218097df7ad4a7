#pragma once
// What a route handler receives, and the helpers that write its answer.
#include <httplib.h>

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "api_error.h"
#include "object_store.h"

using Json = nlohmann::json;

// One part of a multipart form body.
struct FormPart {
  std::string name;
  std::string filename;  // empty for a text field
  std::string content_type;
  std::string content;
};

struct ApiRequest {
  const httplib::Request &http;
  std::map<std::string, std::string> params;  // path parameters, percent-decoded
  std::map<std::string, std::string> query;   // query parameters, percent-decoded
  std::string body;
  std::vector<FormPart> form_parts;  // routes that take multipart form data only
  // Routes that stream their body only: reads it once, against the object size limit; throws an
  // ApiError when it is too large or breaks off.
  ByteSource body_source;

  const std::string &param(const std::string &name) const { return params.at(name); }
  std::optional<std::string> query_value(const std::string &name) const;
  // The body as JSON; an empty body reads as {}; anything unparsable, or a body declared as
  // another type, is a 400.
  Json json() const;
};

void send_json(httplib::Response &res, int status, const Json &body);
void send_no_content(httplib::Response &res);
void send_error(httplib::Response &res, const ApiError &error);
// Streams a mapped object as the answer body.
void send_object(httplib::Response &res, std::shared_ptr<const MappedObject> object,
                 const std::string &content_type);

// Splits a query string into decoded pairs; a malformed escape is a 400.
std::map<std::string, std::string> parse_query(std::string_view query);
