#pragma once

namespace qls::fw {

// The steps of closing a window whose page may hold it back, as a browser does with
// `beforeunload`: the page is asked first, and the user decides when it objects. A page
// that does not answer within a short grace (hung, or none loaded) never keeps the
// window open: the back end times that grace and the window closes when it runs out.
class CloseGuard {
 public:
  enum class Step {
    ask_page,   // ask the page to let go and start the grace timer
    wait,       // an answer is on its way (the page's or the user's)
    close_now,  // destroy the window
  };

  // The user asked to close the window.
  Step close_requested();
  // The page objects and its question is shown: the user, not the grace timer, decides,
  // also on a close requested while the page asks on its own (before a reload).
  void user_asked();
  // The user's answer; true when the page is asked again and the grace timer restarts.
  bool user_answered(bool leave);
  // The grace timer ran out; true when the window is to close.
  bool grace_elapsed();
  // Whether a close is under way, as opposed to the page leaving by itself (a reload).
  bool closing() const { return closing_; }

 private:
  bool closing_ = false;
  bool asking_ = false;
  bool released_ = false;
};

}  // namespace qls::fw
