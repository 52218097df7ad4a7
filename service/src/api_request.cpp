/*
 * Reads the query and the JSON body of a request and writes the answers: JSON, an empty 204, a
 * streamed object or an error. Malformed input is thrown as a 400 ApiError, and send_error turns
 * an ApiError into JSON through the same path as any other answer.
 */
#include "api_request.h"

#include <cctype>

#include "encoding.h"

std::optional<std::string> ApiRequest::query_value(const std::string &name) const {
  auto found = query.find(name);
  if (found == query.end()) return std::nullopt;
  return found->second;
}

namespace {

// No declared type counts as JSON; so does "application/json" or any "+json" type, with parameters.
bool declared_as_json(std::string type) {
  // Without a ';' find() gives npos and the whole text is kept. "Application/Problem+JSON ;
  // charset=utf-8" ends up as "application/problem+json" and is accepted by its suffix.
  type = type.substr(0, type.find(';'));
  while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.pop_back();
  for (auto &c : type) c = char(std::tolower(static_cast<unsigned char>(c)));
  return type.empty() || type == "application/json" ||
         (type.size() > 5 && type.compare(type.size() - 5, 5, "+json") == 0);
}

}  // namespace

Json ApiRequest::json() const {
  // An empty body skips the type check because there is nothing to parse, but form parts are
  // refused even then.
  if (!form_parts.empty() || (!body.empty() && !declared_as_json(http.get_header_value("Content-Type"))))
    throw bad_request("The request body must be JSON (Content-Type: application/json)");
  if (body.empty()) return Json::object();
  Json parsed = Json::parse(body, nullptr, false);
  if (parsed.is_discarded()) throw bad_request("The request body is not valid JSON");
  return parsed;
}

void send_json(httplib::Response &res, int status, const Json &body) {
  res.status = status;
  // By default dump() throws on text that is not valid UTF-8; the replace handler writes U+FFFD
  // for it, so an answer can still be sent.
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
  // The provider runs after the handler has returned, so the lambda holds its own shared_ptr to
  // keep the mapping alive until the body is sent.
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
    // emplace() keeps the first value of a repeated key: "a=1&&b&a=2" gives a = "1" and b = "".
    pairs.emplace(std::move(*key), std::move(*value));
  }
  return pairs;
}
