#pragma once
// The one HTTP front of the service: CORS, body limits, routing to the families, the web build
// for every other GET, test-mode hooks, error answers as {error, code}, and the request log.
#include <httplib.h>

#include <memory>
#include <optional>
#include <string>

#include "context.h"
#include "router.h"
#include "web_root.h"

class HttpServer {
 public:
  HttpServer(ServiceContext &context, const Router &router, const WebRoot *web_root);
  // Binds the listening socket; answers the bound port or nullopt.
  std::optional<int> bind(const std::string &host, int port);
  bool listen();  // blocks until stop()
  void stop();

 private:
  void handle(const httplib::Request &req, httplib::Response &res,
              const httplib::ContentReader *reader);
  void apply_cors(const httplib::Request &req, const std::string &raw_path,
                  httplib::Response &res) const;
  // Reads the body up to `limit` bytes; false (with a 413 or 400 answer) when it is larger, is
  // form data, or cannot be read whole.
  bool read_body(const httplib::Request &req, const httplib::ContentReader *reader, uint64_t limit,
                 std::string &body, httplib::Response &res) const;
  // For a streamed body: false (with a 413 or 400 answer) when its declared length is over the
  // object limit or it is form data.
  bool accepts_stream(const httplib::Request &req, httplib::Response &res) const;
  // Hands the body to `sink` piece by piece; throws an ApiError when it passes `limit` bytes or
  // breaks off, and whatever `sink` threw.
  static void stream_body(const httplib::ContentReader *reader, uint64_t limit,
                          const std::function<void(std::string_view)> &sink);
  void log(const httplib::Request &req, const std::string &raw_path, const httplib::Response &res,
           double milliseconds) const;

  ServiceContext &context_;
  const Router &router_;
  const WebRoot *web_root_;
  httplib::Server server_;
};
