#pragma once

#include <gtk/gtk.h>

#include <functional>

namespace qls::fw::gtk {

// Asks, in a dialog over `parent`, whether to leave a page that holds unsaved work:
// `answered(true)` to leave, `answered(false)` to stay (also when the dialog goes
// away unanswered). `closing` words it for closing the window rather than a reload.
void ask_whether_to_leave(GtkWindow* parent, bool closing, std::function<void(bool leave)> answered);

}  // namespace qls::fw::gtk
