/*
 * Hands control to the shell and exits with 0 once it returns.
 */
#include "startup.hpp"

namespace {

void program_entry() { qls::shell::run(); }

}  // namespace

int main() {
  program_entry();
  return 0;
}
