/*
 * Answers the two URI schemes the application's pages use: one serves files of the embedded web
 * build, the other carries bridge commands. An asset request is looked up and answered at once. A
 * command request is turned into an InvokeRequest with a Caller and handed to the router, and its
 * responder may answer later and from another thread. Answers and refused commands both go back
 * through finish, which must run on the main thread.
 */
#include "uri_schemes.hpp"

#include <libsoup/soup.h>

#include <cstring>
#include <memory>
#include <string>

#include "bridge_script.hpp"
#include "gtk_app.hpp"
#include "qls/framework/json_args.hpp"
#include "qls/framework/percent_decoding.hpp"
#include "web_window.hpp"

namespace qls::fw::gtk {
namespace {

// Largest command body accepted; exports are the biggest bodies pages send.
constexpr gsize max_body_bytes = gsize{1} << 30;

// Ends the request with a full response. It keeps none of the caller's ownership: the stream takes
// its own reference to the body, so callers still unref theirs. An empty allow_origin leaves out
// all the CORS headers, even for a preflight.
void finish(WebKitURISchemeRequest* request, guint status, const std::string& content_type, GBytes* body,
            const std::string& allow_origin, bool preflight = false, bool isolated = false) {
  auto* stream = g_memory_input_stream_new_from_bytes(body);
  auto* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(body)));
  webkit_uri_scheme_response_set_status(response, status, nullptr);
  webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
  auto* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", content_type.c_str());
  if (!allow_origin.empty()) {
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", allow_origin.c_str());
    if (preflight) {
      soup_message_headers_append(headers, "Access-Control-Allow-Methods", "POST");
      soup_message_headers_append(headers, "Access-Control-Allow-Headers", "*");
      // In seconds: 86400 / 3600 = 24 hours during which the page may reuse the preflight's
      // answer.
      soup_message_headers_append(headers, "Access-Control-Max-Age", "86400");
    }
  }
  if (isolated) {
    // The application's pages ask for cross-origin isolation as on the web. WebKitGTK 2.50 does not
    // isolate custom schemes; shared memory for the page's workers is switched on in gtk_app.cpp.
    soup_message_headers_append(headers, "Cross-Origin-Opener-Policy", "same-origin");
    soup_message_headers_append(headers, "Cross-Origin-Embedder-Policy", "require-corp");
  }
  // The response takes ownership of the headers here, so they are not freed below.
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

void on_asset_request(WebKitURISchemeRequest* request, gpointer data) {
  auto& app = *static_cast<GtkApp*>(data);
  const std::string uri = webkit_uri_scheme_request_get_uri(request);
  const auto served = uri.starts_with(app.asset_origin() + "/")
                          ? load_asset(app.context().assets, webkit_uri_scheme_request_get_path(request))
                          : std::nullopt;
  if (!served) {
    GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no such file in the application: %s", uri.c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  // The file's bytes move to the heap and GBytes borrows them without a copy; its free function
  // deletes the vector once the last reference, possibly the stream's, is gone.
  auto* owned = new std::vector<std::uint8_t>(std::move(served->bytes));
  auto* body = g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer bytes) { delete static_cast<std::vector<std::uint8_t>*>(bytes); },
      owned);
  finish(request, 200, served->media_type, body, "", false, true);
  g_bytes_unref(body);
}

// The request's body, or nothing when it cannot be read or is too large.
std::optional<Bytes> read_body(WebKitURISchemeRequest* request) {
  Bytes body;
  auto* stream = webkit_uri_scheme_request_get_http_body(request);
  // No stream means a request without a body, which is valid and gives empty bytes rather than
  // nothing.
  if (!stream) return body;
  char chunk[64 * 1024];
  for (;;) {
    const auto got = g_input_stream_read(stream, chunk, sizeof chunk, nullptr, nullptr);
    // The negative case must be tested first, as casting -1 to gsize would give a huge number. A
    // body of exactly 1 << 30 bytes passes; one byte more is refused.
    if (got < 0 || body.size() + static_cast<gsize>(got) > max_body_bytes) {
      g_object_unref(stream);
      return std::nullopt;
    }
    if (got == 0) break;
    body.insert(body.end(), chunk, chunk + got);
  }
  g_object_unref(stream);
  return body;
}

// Names are stored in lower case, so lookups must use lower case too: "Content-Type" is found as
// "content-type". When a name repeats, the last value wins.
Headers read_headers(SoupMessageHeaders* soup_headers) {
  Headers headers;
  if (!soup_headers) return headers;
  soup_message_headers_foreach(
      soup_headers,
      [](const char* name, const char* value, gpointer data) {
        std::string key(name);
        for (auto& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        static_cast<Headers*>(data)->insert_or_assign(std::move(key), value);
      },
      &headers);
  return headers;
}

// The request, released on the main thread whichever thread lets go of it last.
std::shared_ptr<WebKitURISchemeRequest> hold(WebKitURISchemeRequest* request) {
  // This reference keeps the request alive after WebKit's callback returns; the deleter gives back
  // exactly this one.
  g_object_ref(request);
  return std::shared_ptr<WebKitURISchemeRequest>(request, [](WebKitURISchemeRequest* held) {
    g_main_context_invoke(
        nullptr,
        [](gpointer object) {
          g_object_unref(object);
          return G_SOURCE_REMOVE;
        },
        held);
  });
}

// What an answer needs on its way to the main thread. The callback there owns it and deletes it,
// which also drops its hold on the request.
struct PendingAnswer {
  std::shared_ptr<WebKitURISchemeRequest> request;
  Answer answer;
  std::string allow_origin;
};

Responder responder_for(WebKitURISchemeRequest* request, std::string allow_origin) {
  auto held = hold(request);
  return Responder([held, allow_origin](Answer answer) {
    // WebKit objects are used on the main thread only.
    g_main_context_invoke(
        nullptr,
        [](gpointer data) {
          std::unique_ptr<PendingAnswer> pending(static_cast<PendingAnswer*>(data));
          // The text is copied, so the body does not depend on the pending answer's lifetime.
          auto* body = g_bytes_new(pending->answer.json_text.data(), pending->answer.json_text.size());
          finish(pending->request.get(), pending->answer.ok ? 200 : 400, "application/json", body,
                 pending->allow_origin);
          g_bytes_unref(body);
          return G_SOURCE_REMOVE;
        },
        new PendingAnswer{held, std::move(answer), allow_origin});
  });
}

// Checks run from cheap to costly: preflight, then the window, then the body. Each early return
// has already finished or rejected the request, so the page is not left waiting.
void on_command_request(WebKitURISchemeRequest* request, gpointer data) {
  auto& app = *static_cast<GtkApp*>(data);
  auto headers = read_headers(webkit_uri_scheme_request_get_http_headers(request));
  const auto origin = headers.contains("origin") ? headers["origin"] : std::string();
  // An application origin is echoed back. Any other caller is told the asset origin, which does
  // not match its own, so the browser keeps the answer from it.
  const auto allow_origin = app.is_app_uri(origin + "/") ? origin : app.asset_origin();

  const std::string method = webkit_uri_scheme_request_get_http_method(request);
  // Browsers send the preflight without the page's custom headers, so it has to be answered before
  // the token is looked at.
  if (method == "OPTIONS") {
    auto* empty = g_bytes_new(nullptr, 0);
    finish(request, 204, "text/plain", empty, allow_origin, true);
    g_bytes_unref(empty);
    return;
  }

  InvokeRequest invoke;
  const char* path = webkit_uri_scheme_request_get_path(request);
  // Just the first slash is dropped, before decoding: "/a/b" becomes "a/b", and a null path
  // becomes an empty command.
  invoke.command = percent_decode(path && *path == '/' ? path + 1 : (path ? path : ""));
  invoke.responder = responder_for(request, allow_origin);

  auto* view = webkit_uri_scheme_request_get_web_view(request);
  auto* window = view ? app.window_of(view) : nullptr;
  const char* page_uri = view ? webkit_web_view_get_uri(view) : nullptr;
  const auto token = headers.find(bridge_token_header);
  Caller caller;
  caller.window_label = window ? window->label() : std::string();
  caller.webview_label = caller.window_label;
  // The application's own top-level page: it alone holds the token, and it
  // must still be showing an application page.
  caller.local_origin = window && method == "POST" && token != headers.end() && token->second == app.bridge_token() &&
                        page_uri && app.is_app_uri(page_uri) && (origin.empty() || app.is_app_uri(origin + "/"));
  // Without a window there are no labels or image store to route with, so the body is not even
  // read.
  if (!window) {
    invoke.responder.reject(foreign_caller_message(invoke.command));
    return;
  }

  auto body = read_body(request);
  if (!body) {
    invoke.responder.reject("the command's body could not be read");
    return;
  }
  const auto content_type = headers.contains("content-type") ? headers["content-type"] : std::string();
  // A prefix test, so "application/json; charset=utf-8" counts as JSON too.
  if (content_type.starts_with("application/json")) {
    try {
      // An empty JSON body stands for a command without arguments and becomes {}, which the parser
      // is not asked to accept.
      invoke.body = body->empty() ? nlohmann::json::object()
                                  : parse_strict_json({reinterpret_cast<const char*>(body->data()), body->size()});
    } catch (const ValueError& error) {
      invoke.responder.reject("the arguments of " + invoke.command + " are not valid JSON: " + error.what());
      return;
    }
  } else {
    invoke.body = std::move(*body);
  }
  // The token has done its work in the caller check above and is removed so that it does not
  // travel on with the command's headers.
  headers.erase(bridge_token_header);
  invoke.headers = std::move(headers);
  invoke.window = app.window_ref(window);
  invoke.app = app.app_handle();
  // The invoke is moved away together with its responder, so nothing here may answer the request
  // after this call.
  app.router().route(std::move(invoke), std::move(caller), window->images());
}

}  // namespace

// The callbacks keep a bare pointer to the app, which must therefore outlive their use by the web
// context.
void register_uri_schemes(GtkApp& app) {
  auto* context = app.web_context();
  webkit_web_context_register_uri_scheme(context, asset_scheme, on_asset_request, &app, nullptr);
  webkit_web_context_register_uri_scheme(context, command_scheme, on_command_request, &app, nullptr);
  auto* security = webkit_web_context_get_security_manager(context);
  for (const char* scheme : {asset_scheme, command_scheme}) {
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
    // Asset pages and commands have different schemes and so different origins; without this, a
    // page's requests to the command scheme would be refused before CORS headers mattered.
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
  }
}

}  // namespace qls::fw::gtk
