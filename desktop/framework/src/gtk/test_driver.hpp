#pragma once

namespace qls::fw::gtk {

class GtkApp;

// Test builds only: when QLS_TEST_DRIVER_SOCKET names a path, listens there for
// a test driver. Each line is a JSON request {"id", "op", ...}; each answer a
// JSON line {"id", "ok", "value" | "error"}. Operations:
//   eval   {"script"}  runs the body of an async function in the main window's
//                      page and answers its JSON-serialised result;
//   window {}          the main window's title, size and position, and the screen size;
//   load   {"uri"}     asks the main window to navigate (the navigation rules apply)
//                      and answers "finished" once it has, or "not started" when refused;
//   close  {}          closes the main window.
void start_test_driver(GtkApp& app);

}  // namespace qls::fw::gtk
