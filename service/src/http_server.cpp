#include "http_server.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "form_body.h"
#include "test_hooks.h"

namespace {

bool starts_with(const std::string &text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// Paths whose answers any origin may read: the public documents and presigned storage.
bool is_public_path(const std::string &raw_path) {
  return starts_with(raw_path, "/share/") || starts_with(raw_path, "/publish/") ||
         starts_with(raw_path, "/storage/");
}

// Paths that belong to the service and never fall back to the web app.
bool is_service_path(const std::string &raw_path) {
  return starts_with(raw_path, "/api/") || raw_path == "/api" || is_public_path(raw_path) ||
         starts_with(raw_path, "/__test/");
}

bool has_body(const httplib::Request &req) {
  return req.get_header_value<uint64_t>("Content-Length") > 0 ||
         req.get_header_value("Transfer-Encoding") == "chunked";
}

void close_after(httplib::Response &res) { res.set_header("Connection", "close"); }

ApiError unreadable_body() { return bad_request("The request body could not be read"); }

// The answer to anything a handler let escape: the text of an exception never leaves the service.
void answer_server_error(httplib::Response &res) {
  res.headers.erase("EXCEPTION_WHAT");
  send_error(res, ApiError(500, "server_error", "Something went wrong on the server"));
}

// Replaces whatever a handler answered (a streamed object included) with an error, keeping the
// CORS headers.
void replace_with_error(httplib::Response &res, const ApiError &error) {
  httplib::Response fresh;
  for (const auto &[name, value] : res.headers)
    if (name.rfind("Access-Control-", 0) == 0 || name == "Vary") fresh.headers.emplace(name, value);
  res = std::move(fresh);
  send_error(res, error);
}

}  // namespace

HttpServer::HttpServer(ServiceContext &context, const Router &router, const WebRoot *web_root)
    : context_(context), router_(router), web_root_(web_root) {
  int threads = context.settings.threads;
  server_.new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
  server_.set_keep_alive_max_count(1000);
  server_.set_payload_max_length(
      std::max(context.settings.max_object_bytes, context.settings.max_json_bytes) + 1);
  server_.set_tcp_nodelay(true);

  // Bodiless requests are answered before httplib reads anything; the others come back through
  // the content-reader handlers below so the body is read against the route's own limit.
  server_.set_pre_routing_handler([this](const httplib::Request &req, httplib::Response &res) {
    // No response compression: on loopback it only costs time (httplib compresses JSON and text
    // with slow settings whenever the client accepts it). The request object is httplib's own,
    // non-const one, handed to us as const.
    const_cast<httplib::Request &>(req).headers.erase("Accept-Encoding");
    bool with_body = req.method == "POST" || req.method == "PUT" || req.method == "PATCH" ||
                     (req.method == "DELETE" && has_body(req));
    if (with_body) return httplib::Server::HandlerResponse::Unhandled;
    handle(req, res, nullptr);
    // A GET or HEAD that carries a body leaves it unread; the connection cannot be reused.
    if (has_body(req)) close_after(res);
    return httplib::Server::HandlerResponse::Handled;
  });
  auto with_reader = [this](const httplib::Request &req, httplib::Response &res,
                            const httplib::ContentReader &reader) { handle(req, res, &reader); };
  const std::string any = R"([\s\S]*)";
  server_.Post(any, with_reader);
  server_.Put(any, with_reader);
  server_.Patch(any, with_reader);
  server_.Delete(any, with_reader);
  server_.set_exception_handler(
      [](const httplib::Request &req, httplib::Response &res, std::exception_ptr thrown) {
        std::string what = "an exception that is not a std::exception";
        try {
          if (thrown) std::rethrow_exception(thrown);
        } catch (const std::exception &error) {
          what = error.what();
        } catch (...) {
        }
        std::fprintf(stderr, "error: %s %s: %s\n", req.method.c_str(), req.path.c_str(), what.c_str());
        answer_server_error(res);
      });
  // Whatever path an answer took, httplib's own exception header never goes out with it.
  server_.set_post_routing_handler([](const httplib::Request &, httplib::Response &res) {
    if (res.has_header("EXCEPTION_WHAT")) answer_server_error(res);
  });
  server_.set_error_handler([](const httplib::Request &, httplib::Response &res) {
    if (!res.body.empty()) return;
    ApiError error = res.status == 413 ? too_large("The request body is too large")
                                       : ApiError(res.status, res.status >= 500 ? "server_error"
                                                                                : "invalid_request",
                                                  "The request could not be handled");
    send_error(res, error);
  });
}

std::optional<int> HttpServer::bind(const std::string &host, int port) {
  if (port == 0) {
    int bound = server_.bind_to_any_port(host);
    if (bound <= 0) return std::nullopt;
    return bound;
  }
  if (!server_.bind_to_port(host, port)) return std::nullopt;
  return port;
}

bool HttpServer::listen() { return server_.listen_after_bind(); }

void HttpServer::stop() { server_.stop(); }

void HttpServer::apply_cors(const httplib::Request &req, const std::string &raw_path,
                            httplib::Response &res) const {
  if (is_public_path(raw_path)) {
    res.set_header("Access-Control-Allow-Origin", "*");
    res.set_header("Access-Control-Expose-Headers", "x-amz-version-id");
    return;
  }
  std::string origin = req.get_header_value("Origin");
  res.set_header("Vary", "Origin");
  const auto &allowed = context_.settings.allowed_origins;
  if (!origin.empty() && std::find(allowed.begin(), allowed.end(), origin) != allowed.end())
    res.set_header("Access-Control-Allow-Origin", origin);
}

bool HttpServer::read_body(const httplib::Request &req, const httplib::ContentReader *reader,
                           uint64_t limit, std::string &body, httplib::Response &res) const {
  if (!reader) return true;
  auto refuse = [&](const ApiError &error) {
    send_error(res, error);
    close_after(res);
    return false;
  };
  if (req.get_header_value<uint64_t>("Content-Length") > limit)
    return refuse(too_large("The request body is too large"));
  // httplib reads form data only part by part; only form routes take it (see read_form_parts).
  if (req.is_multipart_form_data()) return refuse(bad_request("This endpoint does not take form data"));
  bool too_big = false;
  bool complete = (*reader)([&](const char *data, size_t length) {
    if (body.size() + length > limit) {
      too_big = true;
      return false;
    }
    body.append(data, length);
    return true;
  });
  if (too_big || res.status == 413) return refuse(too_large("The request body is too large"));
  if (!complete) return refuse(unreadable_body());
  return true;
}

bool HttpServer::accepts_stream(const httplib::Request &req, httplib::Response &res) const {
  auto refuse = [&](const ApiError &error) {
    send_error(res, error);
    close_after(res);
    return false;
  };
  if (req.get_header_value<uint64_t>("Content-Length") > context_.settings.max_object_bytes)
    return refuse(too_large("The request body is too large"));
  if (req.is_multipart_form_data()) return refuse(bad_request("This endpoint does not take form data"));
  return true;
}

void HttpServer::stream_body(const httplib::ContentReader *reader, uint64_t limit,
                             const std::function<void(std::string_view)> &sink) {
  if (!reader) return;
  uint64_t received = 0;
  bool too_big = false;
  std::exception_ptr failed;
  bool complete = (*reader)([&](const char *data, size_t length) {
    received += length;
    if (received > limit) {
      too_big = true;
      return false;
    }
    // Nothing is thrown through httplib's reading loop; the failure is raised once it returns.
    try {
      sink(std::string_view(data, length));
    } catch (...) {
      failed = std::current_exception();
      return false;
    }
    return true;
  });
  if (failed) std::rethrow_exception(failed);
  if (too_big) throw too_large("The request body is too large");
  if (!complete) throw unreadable_body();
}

void HttpServer::handle(const httplib::Request &req, httplib::Response &res,
                        const httplib::ContentReader *reader) {
  auto started = std::chrono::steady_clock::now();
  auto question = req.target.find('?');
  std::string raw_path = req.target.substr(0, question);
  std::string raw_query = question == std::string::npos ? "" : req.target.substr(question + 1);
  apply_cors(req, raw_path, res);

  auto finish = [&](const std::string &body) {
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                    .count();
    log(req, raw_path, res, ms);
    if (context_.test_hooks && !starts_with(raw_path, "/__test/") && req.method != "OPTIONS")
      context_.test_hooks->record(req.method, raw_path, raw_query, res.status,
                                  req.get_header_value("Content-Type"), body,
                                  context_.now_text());
  };

  if (req.method == "OPTIONS") {
    res.status = 204;
    res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT, PATCH, DELETE");
    res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type");
    res.set_header("Access-Control-Max-Age", "600");
    finish("");
    return;
  }

  auto segments = split_path(raw_path);
  std::optional<RouteMatch> match;
  if (segments) match = router_.match(req.method, *segments);

  std::string body;
  if (!match) {
    bool page_request = req.method == "GET" || req.method == "HEAD";
    if (segments && page_request && web_root_ && !is_service_path(raw_path)) {
      std::string decoded_path;
      for (const auto &segment : *segments) decoded_path += "/" + segment;
      web_root_->serve(decoded_path, *segments, res);
    } else {
      // Form data is not read here: the connection closes after the answer instead.
      if (req.is_multipart_form_data()) close_after(res);
      else if (reader && !read_body(req, reader, context_.settings.max_json_bytes, body, res)) {
        finish("");
        return;
      }
      send_error(res, segments ? not_found("Not found") : bad_request("The request path is malformed"));
    }
    finish(body);
    return;
  }

  const Route &route = *match->route;
  std::vector<FormPart> form_parts;
  if (route.body == BodyKind::multipart) {
    try {
      if (!reader) throw bad_request("The request body must be multipart form data");
      form_parts = read_form_parts(req, *reader, context_.settings.max_form_bytes);
    } catch (const ApiError &error) {
      send_error(res, error);
      close_after(res);
      finish("");
      return;
    }
  } else if (route.body != BodyKind::stream) {
    uint64_t limit = route.body == BodyKind::bytes ? context_.settings.max_object_bytes
                                                   : context_.settings.max_json_bytes;
    if (!read_body(req, reader, limit, body, res)) {
      finish("");
      return;
    }
  } else if (!accepts_stream(req, res)) {
    finish("");
    return;
  }
  // A streamed body that the handler left unread (it refused the request) is still waiting.
  bool body_unread = route.body == BodyKind::stream && has_body(req);

  std::optional<FaultRule> rule;
  if (context_.test_hooks && !starts_with(raw_path, "/__test/"))
    rule = context_.test_hooks->take(req.method, raw_path);
  if (rule && rule->delay_ms > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(rule->delay_ms));

  auto fail_with_rule = [&] {
    replace_with_error(res, ApiError(rule->status, rule->code.empty() ? "injected" : rule->code,
                                     rule->error.empty() ? "Injected failure" : rule->error));
  };

  if (rule && rule->status && !rule->after_handling) {
    fail_with_rule();
  } else {
    try {
      ApiRequest request{req, std::move(match->params), parse_query(raw_query), body, std::move(form_parts), {}};
      if (route.body == BodyKind::stream)
        request.body_source = [&](const auto &sink) {
          stream_body(reader, context_.settings.max_object_bytes, sink);
          body_unread = false;
          return true;
        };
      route.handler(request, res);
    } catch (const ApiError &error) {
      replace_with_error(res, error);
    } catch (const std::exception &error) {
      std::fprintf(stderr, "error: %s %s: %s\n", req.method.c_str(), raw_path.c_str(),
                   error.what());
      replace_with_error(res, ApiError(500, "server_error", "Something went wrong on the server"));
    }
    if (rule && rule->status && rule->after_handling) fail_with_rule();
    if (rule && rule->patch.is_object() && res.status < 300 &&
        res.get_header_value("Content-Type") == "application/json") {
      Json answer = Json::parse(res.body, nullptr, false);
      if (answer.is_object()) {
        answer.merge_patch(rule->patch);
        send_json(res, res.status, answer);
      }
    }
  }
  // Read and dropped, as a body read up front would have been: closing on unread bytes resets the
  // connection, and a client may then never see the refusal (or send the request again).
  if (body_unread) {
    try {
      stream_body(reader, context_.settings.max_object_bytes, [](std::string_view) {});
    } catch (const ApiError &) {
      close_after(res);
    }
  }
  finish(body);
}

void HttpServer::log(const httplib::Request &req, const std::string &raw_path,
                     const httplib::Response &res, double milliseconds) const {
  if (context_.settings.quiet) return;
  // Only the path: queries may carry presigned signatures, and bodies are never logged.
  std::fprintf(stderr, "%s %s %s %d %zu %.1fms\n", context_.now_text().c_str(), req.method.c_str(),
               raw_path.c_str(), res.status, res.body.size(), milliseconds);
}
