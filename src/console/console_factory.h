#pragma once

#include <memory>

#include "console/console.h"

namespace talvenmark {

enum class ConsoleKind { terminal, terminalWithoutColours, plain };

// The terminal's size in characters; 0 where it cannot be read.
struct TerminalSize {
  int columns = 0;
  int rows = 0;
};

// The screen is drawn only where someone can see it whole: standard output is
// a terminal of at least 80 by 25 and TERM names one that understands cursor
// movement (unset, empty and "dumb" do not). On a smaller terminal the frame
// would wrap into an unreadable screen. Anything else, a pipe, a file, cron,
// a small terminal or one whose size cannot be read, gets the plain lines. A
// non-empty NO_COLOR keeps the screen but drops its colours. `term` and
// `noColour` are the environment's values, null when unset.
ConsoleKind chooseConsole(bool outputIsTerminal, TerminalSize size, const char* term, const char* noColour);

// The console for standard output, chosen as above from the real process.
// On Windows the terminal is a console window that takes VT sequences; TERM,
// which Windows does not set, counts only when the operator sets it.
std::unique_ptr<Console> makeConsole();

}  // namespace talvenmark
