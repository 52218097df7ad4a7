#pragma once
// Routes on the raw request target: the path is split into segments first and each segment is
// decoded afterwards, so an encoded "/" stays inside its id. Literal segments win over
// parameters, so /api/mindmaps/my/storage is never read as a vault id "my".
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "api_request.h"

// multipart: form data, read part by part into ApiRequest::form_parts. stream: bytes the handler
// reads itself through ApiRequest::body_source (after its checks, without holding them whole).
enum class BodyKind { none, json, bytes, multipart, stream };

using Handler = std::function<void(ApiRequest &, httplib::Response &)>;

struct Route {
  std::string method;
  std::vector<std::string> segments;  // "{name}" marks a parameter
  BodyKind body;
  Handler handler;
};

struct RouteMatch {
  const Route *route;
  std::map<std::string, std::string> params;
};

class Router {
 public:
  void add(const std::string &method, const std::string &pattern, BodyKind body, Handler handler);
  std::optional<RouteMatch> match(const std::string &method,
                                  const std::vector<std::string> &segments) const;

 private:
  std::vector<Route> routes_;
};

// Decoded segments of a raw path ("/a/b%2Fc" gives "a", "b/c"); nullopt for a malformed escape
// or a path that does not begin with "/".
std::optional<std::vector<std::string>> split_path(std::string_view raw_path);
