/*
 * Shows the question without blocking and reports the choice through a callback. The response
 * handler only records the choice and destroys the dialog; the destroy handler gives the answer
 * and frees the Question, so each way of ending leads through one place.
 */
#include "leave_question.hpp"

#include <memory>

namespace qls::fw::gtk {
namespace {

struct Question {
  std::function<void(bool)> answered;
  // Starts as staying, which is the answer if the dialog is destroyed without a response.
  bool leave = false;
};

}  // namespace

void ask_whether_to_leave(GtkWindow* parent, bool closing, std::function<void(bool leave)> answered) {
  auto* dialog = gtk_message_dialog_new(parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                        GTK_MESSAGE_WARNING, GTK_BUTTONS_NONE, "%s",
                                        closing ? "Close the window?" : "Leave this page?");
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "Changes you made may not be saved.");
  gtk_window_set_title(GTK_WINDOW(dialog), closing ? "Close the window?" : "Leave this page?");
  gtk_dialog_add_buttons(GTK_DIALOG(dialog), "_Stay", GTK_RESPONSE_CANCEL, closing ? "_Close" : "_Leave",
                         GTK_RESPONSE_ACCEPT, nullptr);
  // Staying is what a stray Enter chooses: nothing is lost that way.
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);

  auto* question = new Question{std::move(answered)};
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* dialog, gint response, gpointer data) {
                     // Escape or the title bar's close button sends a different response, so both
                     // count as staying.
                     static_cast<Question*>(data)->leave = response == GTK_RESPONSE_ACCEPT;
                     // Runs the destroy handler below, which deletes the Question; `data` must not
                     // be touched after this.
                     gtk_widget_destroy(GTK_WIDGET(dialog));
                   }),
                   question);
  // Answered exactly once, however the dialog ends (a response, or its window going away).
  g_signal_connect(dialog, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                     std::unique_ptr<Question> question(static_cast<Question*>(data));
                     question->answered(question->leave);
                   }),
                   question);
  gtk_widget_show_all(dialog);
}

}  // namespace qls::fw::gtk
