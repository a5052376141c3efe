/*
 * Queries standard output without changing it; TERM is read even where it is no terminal.
 */
#include "base/system/terminal_output.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

namespace talvenmark {

TerminalOutput readyTerminalOutput() {
  TerminalOutput output;
  output.isTerminal = isatty(STDOUT_FILENO) == 1;
  output.term = std::getenv("TERM");
  winsize window{};
  // With no terminal or a failed call, the size stays 0 by 0.
  if (output.isTerminal && ioctl(STDOUT_FILENO, TIOCGWINSZ, &window) == 0) {
    output.size = {window.ws_col, window.ws_row};
  }
  return output;
}

}  // namespace talvenmark
