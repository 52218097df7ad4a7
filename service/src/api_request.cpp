#include "api_request.h"

#include "encoding.h"

std::optional<std::string> ApiRequest::query_value(const std::string &name) const {
  auto found = query.find(name);
  if (found == query.end()) return std::nullopt;
  return found->second;
}

Json ApiRequest::json() const {
  if (body.empty()) return Json::object();
  Json parsed = Json::parse(body, nullptr, false);
  if (parsed.is_discarded()) throw bad_request("The request body is not valid JSON");
  return parsed;
}

void send_json(httplib::Response &res, int status, const Json &body) {
  res.status = status;
  res.body = body.dump(-1, ' ', false, Json::error_handler_t::replace);
  res.set_header("Content-Type", "application/json");
}

void send_no_content(httplib::Response &res) {
  res.status = 204;
  res.body.clear();
}

void send_object(httplib::Response &res, std::shared_ptr<const MappedObject> object,
                 const std::string &content_type) {
  res.status = 200;
  size_t size = object->size();
  res.set_content_provider(size, content_type,
                           [object](size_t offset, size_t length, httplib::DataSink &sink) {
                             return sink.write(object->data() + offset, length);
                           });
}

void send_error(httplib::Response &res, const ApiError &error) {
  send_json(res, error.status, {{"error", error.what()}, {"code", error.code}});
}

std::map<std::string, std::string> parse_query(std::string_view query) {
  std::map<std::string, std::string> pairs;
  while (!query.empty()) {
    auto amp = query.find('&');
    std::string_view part = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (part.empty()) continue;
    auto eq = part.find('=');
    auto key = percent_decode(part.substr(0, eq), true);
    auto value = percent_decode(eq == std::string_view::npos ? "" : part.substr(eq + 1), true);
    if (!key || !value) throw bad_request("The query string is malformed");
    pairs.emplace(std::move(*key), std::move(*value));
  }
  return pairs;
}
