/*
 * Carries out the platform's requests with GTK, GIO and WebKitGTK. Windows are looked up by label
 * through GtkApp at the time of the call, so one that has closed is simply not found. The file
 * choosers block their caller until the user decides, while the clipboard image is passed to a
 * callback.
 */
#include "gtk_platform.hpp"

#include <memory>

#include "gtk_app.hpp"
#include "web_window.hpp"

namespace qls::fw::gtk {
namespace {

// Takes over the dialog and destroys it whatever the outcome. gtk_dialog_run spins a nested main
// loop, so other events are still handled while the caller waits. The result is empty on cancel
// and when the choice has no local file name.
std::optional<std::filesystem::path> run_chooser(GtkWidget* dialog) {
  std::optional<std::filesystem::path> chosen;
  if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    if (char* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      chosen = std::filesystem::path(name);
      g_free(name);
    }
  }
  gtk_widget_destroy(dialog);
  return chosen;
}

// Makes tightly packed RGBA rows. The pixbuf passed in is only borrowed; gdk_pixbuf_add_alpha
// returns a new one, released below, and its FALSE means that no colour is made transparent.
std::optional<RgbaImage> to_rgba(GdkPixbuf* pixbuf) {
  if (!pixbuf) return std::nullopt;
  auto* with_alpha = gdk_pixbuf_add_alpha(pixbuf, FALSE, 0, 0, 0);
  if (!with_alpha) return std::nullopt;
  RgbaImage image;
  image.width = static_cast<std::uint32_t>(gdk_pixbuf_get_width(with_alpha));
  image.height = static_cast<std::uint32_t>(gdk_pixbuf_get_height(with_alpha));
  // Rows can be padded, so they are copied one by one. With a width of 3 and a stride of 16, each
  // row gives 12 bytes and the next starts 4 bytes further on.
  const auto stride = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(with_alpha));
  const auto* pixels = gdk_pixbuf_read_pixels(with_alpha);
  // Widened before multiplying: 40000 by 40000 pixels need 6.4 billion bytes, more than 32 bits
  // can count.
  image.rgba.reserve(std::size_t{image.width} * image.height * 4);
  for (std::uint32_t row = 0; row < image.height; ++row) {
    const auto* start = pixels + row * stride;
    image.rgba.insert(image.rgba.end(), start, start + std::size_t{image.width} * 4);
  }
  g_object_unref(with_alpha);
  return image;
}

}  // namespace

GtkWindow* GtkDialogs::parent_window(const WindowRef* parent) {
  // No parent means the main window. If the label has no open window the result is null, which GTK
  // takes as a dialog without a parent.
  auto* window = parent ? app_.window_labelled(parent->label()) : app_.window_labelled("main");
  return window ? window->gtk_window() : nullptr;
}

std::optional<std::filesystem::path> GtkDialogs::save_file(const WindowRef* parent, const std::string& suggested_name,
                                                           const std::optional<FileFilter>& filter) {
  auto* dialog = gtk_file_chooser_dialog_new(nullptr, parent_window(parent), GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                             GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_file_chooser_set_current_name(chooser, suggested_name.c_str());
  if (filter) {
    auto* file_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(file_filter, filter->label.c_str());
    // The filter's pattern is a bare extension: `png` becomes `*.png`.
    gtk_file_filter_add_pattern(file_filter, ("*." + filter->pattern).c_str());
    gtk_file_chooser_add_filter(chooser, file_filter);
  }
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  return run_chooser(dialog);
}

std::optional<std::filesystem::path> GtkDialogs::pick_folder(const WindowRef* parent) {
  auto* dialog = gtk_file_chooser_dialog_new(nullptr, parent_window(parent), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER,
                                             "_Cancel", GTK_RESPONSE_CANCEL, "_Select", GTK_RESPONSE_ACCEPT, nullptr);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  return run_chooser(dialog);
}

bool GtkPlatform::open_with_default_handler(const std::string& address) {
  GError* error = nullptr;
  // True means that a handler was launched, not that it has shown the address.
  const bool started = g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error);
  if (error) {
    g_warning("could not open %s: %s", address.c_str(), error->message);
    g_error_free(error);
  }
  return started;
}

// GTK's callback carries one raw pointer, so `done` moves to the heap and the lambda takes it back
// into a unique_ptr, which frees it after the call. A clipboard without an image gives a null
// pixbuf, and `done` then receives nullopt.
void GtkPlatform::read_clipboard_image(std::function<void(std::optional<RgbaImage>)> done) {
  auto* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  using Done = std::function<void(std::optional<RgbaImage>)>;
  gtk_clipboard_request_image(
      clipboard,
      [](GtkClipboard*, GdkPixbuf* pixbuf, gpointer data) {
        std::unique_ptr<Done> callback(static_cast<Done*>(data));
        (*callback)(to_rgba(pixbuf));
      },
      new Done(std::move(done)));
}

bool GtkPlatform::set_webview_zoom(const std::string& window_label, double level) {
  auto* window = app_.window_labelled(window_label);
  // False only when no open window has the label.
  if (!window) return false;
  webkit_web_view_set_zoom_level(window->web_view(), level);
  return true;
}

}  // namespace qls::fw::gtk
