/*
 * Lets a test program steer the shell over a Unix socket, with one JSON object per line in each
 * direction. `start_test_driver` listens, and each connection then alternates between reading a
 * line and dispatching it in `handle_line`. Scripts and page loads answer later through callbacks,
 * so answers can arrive out of order and carry the request's `id`. The pending read and each
 * unfinished operation share the Connection, which keeps its socket alive until the last one lets
 * go.
 */
#include "test_driver.hpp"

#include <gio/gunixsocketaddress.h>
#include <sys/prctl.h>

#include <csignal>

#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "gtk_app.hpp"
#include "web_window.hpp"

namespace qls::fw::gtk {
namespace {

using json = nlohmann::json;

struct Connection {
  GtkApp* app;
  GSocketConnection* socket;
  GDataInputStream* lines;
  // Releases the one reference held to each stream object; `app` is only borrowed.
  ~Connection() {
    g_object_unref(lines);
    g_object_unref(socket);
  }
};

void send(Connection& connection, const json& answer) {
  // Without indentation dump writes no raw line breaks, and those inside strings are escaped, so
  // the added one reliably ends the answer.
  const auto line = answer.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
  auto* output = g_io_stream_get_output_stream(G_IO_STREAM(connection.socket));
  // Blocks until the whole line is written. Errors are not reported; a driver that went away is
  // noticed by the next read.
  g_output_stream_write_all(output, line.data(), line.size(), nullptr, nullptr, nullptr);
}

// What has to survive until WebKit calls back; on_eval_done takes ownership.
struct EvalCall {
  std::shared_ptr<Connection> connection;
  json id;
};

void on_eval_done(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<EvalCall> call(static_cast<EvalCall*>(data));
  GError* error = nullptr;
  auto* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
  // No value means that WebKit could not run the script or convert its result. An exception inside
  // the script arrives as a value with `ok` false instead, because `evaluate` catches it.
  if (!value) {
    send(*call->connection, {{"id", call->id}, {"ok", false}, {"error", error ? error->message : "no result"}});
    if (error) g_error_free(error);
    return;
  }
  char* text = jsc_value_to_string(value);
  // Catches JSON errors here, as they must not travel up through GLib's C code and would skip the
  // two releases below.
  try {
    const auto outcome = json::parse(text ? text : "null");
    if (outcome.value("ok", false)) {
      send(*call->connection, {{"id", call->id}, {"ok", true}, {"value", outcome.value("value", json())}});
    } else {
      send(*call->connection, {{"id", call->id}, {"ok", false}, {"error", outcome.value("error", json())}});
    }
  } catch (const json::exception& failure) {
    send(*call->connection, {{"id", call->id}, {"ok", false}, {"error", failure.what()}});
  }
  g_free(text);
  g_object_unref(value);
}

// Wraps the script in an async function, so it may use `await` and `return`: `return 1 + 1` yields
// the value 2. The line breaks around it keep a closing `//` comment from swallowing the wrapper.
// undefined becomes null, since JSON.stringify would otherwise leave `value` out.
void evaluate(const std::shared_ptr<Connection>& connection, WebWindow& window, const json& request) {
  // Thrown values come back as they are, so tests can see a rejected string.
  const auto body = "try { const value = await (async () => {\n" + request.value("script", std::string()) +
                    "\n})(); return JSON.stringify({ ok: true, value: value === undefined ? null : value }); }"
                    " catch (error) { return JSON.stringify({ ok: false, error: typeof error === 'string' ? error :"
                    " { thrown: String(error), type: typeof error } }); }";
  // The length -1 means a NUL-terminated body, and the null world name runs it in the page's own
  // script world, where it sees the page's globals.
  webkit_web_view_call_async_javascript_function(window.web_view(), body.c_str(), -1, nullptr, nullptr, nullptr,
                                                 nullptr, on_eval_done, new EvalCall{connection, request["id"]});
}

json window_state(WebWindow& window) {
  int width = 0, height = 0, x = 0, y = 0;
  gtk_window_get_size(window.gtk_window(), &width, &height);
  gtk_window_get_position(window.gtk_window(), &x, &y);
  auto* screen = gtk_window_get_screen(window.gtk_window());
  GdkRectangle area{};
  // Measures the primary monitor, even if the window is on another one.
  gdk_monitor_get_geometry(gdk_display_get_primary_monitor(gdk_screen_get_display(screen)), &area);
  const char* uri = webkit_web_view_get_uri(window.web_view());
  // WebKit gives channels from 0 to 1, reported below as 0 to 255: 0.5 becomes 127.5 and rounds to
  // 128.
  GdkRGBA background{};
  webkit_web_view_get_background_color(window.web_view(), &background);
  gboolean prefer_dark = FALSE;
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &prefer_dark, nullptr);
  return {{"title", gtk_window_get_title(window.gtk_window())},
          {"width", width},
          {"height", height},
          {"x", x},
          {"y", y},
          {"screen_width", area.width},
          {"screen_height", area.height},
          {"uri", uri ? uri : ""},
          {"dark", prefer_dark == TRUE},
          {"background", {std::lround(background.red * 255), std::lround(background.green * 255),
                          std::lround(background.blue * 255), std::lround(background.alpha * 255)}}};
}

// A navigation the driver asked for; answered once it has finished, failed, or
// was refused (nothing started within a second).
struct PendingLoad {
  std::shared_ptr<Connection> connection;
  json id;
  WebKitWebView* view = nullptr;
  // Needed to disconnect, since the signal handler holds a raw pointer to this object.
  gulong changed_handler = 0;
  // 0 once the timer has fired, so that it is not removed again.
  guint refused_timer = 0;
  bool started = false;
};

// The one place where a PendingLoad ends. Handler and timer both hold the raw pointer, so they are
// taken away before the delete; callers must not use it afterwards.
void finish_load(PendingLoad* pending, const char* outcome) {
  g_signal_handler_disconnect(pending->view, pending->changed_handler);
  if (pending->refused_timer) g_source_remove(pending->refused_timer);
  send(*pending->connection, {{"id", pending->id}, {"ok", true}, {"value", outcome}});
  delete pending;
}

void load(const std::shared_ptr<Connection>& connection, WebWindow& window, const json& request) {
  auto* pending = new PendingLoad{connection, request["id"], window.web_view()};
  pending->changed_handler = g_signal_connect(
      window.web_view(), "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
        auto* pending = static_cast<PendingLoad*>(data);
        if (event == WEBKIT_LOAD_STARTED) pending->started = true;
        // WebKit also sends this event after a failed load, so `finished` does not mean success.
        if (event == WEBKIT_LOAD_FINISHED) finish_load(pending, "finished");
      }),
      pending);
  pending->refused_timer = g_timeout_add(1000, +[](gpointer data) -> gboolean {
    auto* pending = static_cast<PendingLoad*>(data);
    // Cleared first, because returning G_SOURCE_REMOVE already removes the timer and finish_load
    // must not do so as well.
    pending->refused_timer = 0;
    // A load that has started is left to the signal handler, however long it takes.
    if (!pending->started) finish_load(pending, "not started");
    return G_SOURCE_REMOVE;
  }, pending);
  // Asked for last, so that the handler is in place before the first load event.
  webkit_web_view_load_uri(window.web_view(), request.value("uri", std::string()).c_str());
}

void handle_line(const std::shared_ptr<Connection>& connection, const std::string& line) {
  json request;
  try {
    request = json::parse(line);
  } catch (const json::exception& error) {
    // A line that cannot be parsed has no id to return, so the answer carries null.
    send(*connection, {{"id", nullptr}, {"ok", false}, {"error", error.what()}});
    return;
  }
  auto* window = connection->app->window_labelled(request.value("label", std::string("main")));
  const auto op = request.value("op", std::string());
  if (!window) {
    send(*connection, {{"id", request["id"]}, {"ok", false}, {"error", "no such window"}});
  } else if (op == "eval") {
    evaluate(connection, *window, request);
  } else if (op == "window") {
    send(*connection, {{"id", request["id"]}, {"ok", true}, {"value", window_state(*window)}});
  } else if (op == "load") {
    load(connection, *window, request);
  } else if (op == "close") {
    // Answered before closing, because closing the last window ends the main loop.
    send(*connection, {{"id", request["id"]}, {"ok", true}, {"value", nullptr}});
    gtk_window_close(window->gtk_window());
  } else {
    send(*connection, {{"id", request["id"]}, {"ok", false}, {"error", "unknown op " + op}});
  }
}

// Declared ahead because it and on_line call each other.
void read_next_line(std::shared_ptr<Connection> connection);

void on_line(GObject* source, GAsyncResult* result, gpointer data) {
  // Takes back the heap copy made by read_next_line. On the early return below it is dropped, and
  // the connection goes with it unless an operation still holds one.
  std::unique_ptr<std::shared_ptr<Connection>> connection(static_cast<std::shared_ptr<Connection>*>(data));
  gsize length = 0;
  char* line = g_data_input_stream_read_line_finish_utf8(G_DATA_INPUT_STREAM(source), result, &length, nullptr);
  if (!line) return;  // the driver went away
  handle_line(*connection, std::string(line, length));
  g_free(line);
  // The next read starts only after this line was dispatched, so requests begin in order, but a
  // pending script or load does not hold up the next one.
  read_next_line(*connection);
}

void read_next_line(std::shared_ptr<Connection> connection) {
  // Fetched before the call because the order in which arguments are evaluated is unspecified, and
  // `connection` is moved from in one of them.
  auto* lines = connection->lines;
  g_data_input_stream_read_line_async(lines, G_PRIORITY_DEFAULT, nullptr, on_line,
                                      new std::shared_ptr<Connection>(std::move(connection)));
}

gboolean on_incoming(GSocketService*, GSocketConnection* socket, GObject*, gpointer data) {
  auto connection = std::make_shared<Connection>();
  connection->app = static_cast<GtkApp*>(data);
  // The signal only lends the socket; this reference keeps it open after the handler returns.
  connection->socket = G_SOCKET_CONNECTION(g_object_ref(socket));
  connection->lines = g_data_input_stream_new(g_io_stream_get_input_stream(G_IO_STREAM(socket)));
  read_next_line(std::move(connection));
  return TRUE;
}

}  // namespace

void start_test_driver(GtkApp& app) {
  const char* path = std::getenv("QLS_TEST_DRIVER_SOCKET");
  // With the variable unset or empty, no socket is opened and the shell runs undriven.
  if (!path || !*path) return;
  // A driven shell ends with its driver, so no window outlives a killed test.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  auto* service = g_socket_service_new();
  auto* address = g_unix_socket_address_new(path);
  GError* error = nullptr;
  if (!g_socket_listener_add_address(G_SOCKET_LISTENER(service), address, G_SOCKET_TYPE_STREAM,
                                     G_SOCKET_PROTOCOL_DEFAULT, nullptr, nullptr, &error)) {
    // Only a warning: the shell still starts, without a driver.
    g_warning("the test driver socket could not be opened: %s", error->message);
    g_error_free(error);
  } else {
    g_signal_connect(service, "incoming", G_CALLBACK(on_incoming), &app);
    g_socket_service_start(service);
  }
  g_object_unref(address);
}

}  // namespace qls::fw::gtk
