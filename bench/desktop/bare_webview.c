/* Yardstick for the shell's cold start: a bare WebKitGTK window that serves a
 * folder from a custom scheme read on request, with nothing else around it. */
#include <gtk/gtk.h>
#include <string.h>
#include <webkit2/webkit2.h>

/* Opens one GTK window whose web view loads a page through a custom scheme, and answers that
   scheme's requests from the folder given on the command line. main stores the folder in this
   static before it registers the scheme, because serve is registered without user data and has no
   other way to learn it. The load is started before gtk_main, whose loop then runs until the
   window is destroyed. */
static const char *folder;

static const char *media_type(const char *path) {
  const char *dot = strrchr(path, '.');
  if (!dot) return "application/octet-stream";
  if (!strcmp(dot, ".html")) return "text/html";
  if (!strcmp(dot, ".js") || !strcmp(dot, ".mjs")) return "text/javascript";
  if (!strcmp(dot, ".css")) return "text/css";
  if (!strcmp(dot, ".svg")) return "image/svg+xml";
  if (!strcmp(dot, ".png")) return "image/png";
  if (!strcmp(dot, ".json") || !strcmp(dot, ".webmanifest")) return "application/json";
  return "application/octet-stream";
}

static void serve(WebKitURISchemeRequest *request, gpointer data) {
  (void)data;
  const char *path = webkit_uri_scheme_request_get_path(request);
  /* The root and an empty path are renamed here so that media_type sees the .html ending; a bare
     slash would come out as application/octet-stream. */
  if (!path || !strcmp(path, "/") || !*path) path = "/index.html";
  char *file = g_build_filename(folder, path, NULL);
  gchar *contents = NULL;
  gsize length = 0;
  /* A path that cannot be read gets index.html instead, and path is changed with it, so a request
     for /some/page is answered as text/html. */
  if (!g_file_get_contents(file, &contents, &length, NULL)) {
    g_free(file);
    file = g_build_filename(folder, "index.html", NULL);
    g_file_get_contents(file, &contents, &length, NULL);
    path = "/index.html";
  }
  /* The stream takes over contents and releases it with g_free, so it must not be freed here. */
  GInputStream *stream = g_memory_input_stream_new_from_data(contents, (gssize)length, g_free);
  WebKitURISchemeResponse *response = webkit_uri_scheme_response_new(stream, (gint64)length);
  webkit_uri_scheme_response_set_content_type(response, media_type(path));
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_free(file);
}

int main(int argc, char **argv) {
  if (argc != 2) return 2;
  folder = argv[1];
  gtk_init(&argc, &argv);
  WebKitWebContext *context = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(context, "quorrelstead", serve, NULL, NULL);
  WebKitSecurityManager *security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "quorrelstead");
  /* Module scripts and fetch are loaded in CORS mode, which WebKit refuses for a custom scheme
     unless it is registered like this. */
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "quorrelstead");
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 860);
  GtkWidget *view = webkit_web_view_new_with_context(context);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(window);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "quorrelstead://localhost/index.html");
  gtk_main();
  return 0;
}
