#pragma once

#include <memory>

#include "console/console.h"

namespace talvenmark {

enum class ConsoleKind { terminal, terminalWithoutColours, plain };

// The screen is drawn only where someone can see it: standard output is a
// terminal and TERM names one that understands cursor movement (unset, empty
// and "dumb" do not). Anything else, a pipe, a file, cron, gets the plain
// lines. A non-empty NO_COLOR keeps the screen but drops its colours.
// `term` and `noColour` are the environment's values, null when unset.
ConsoleKind chooseConsole(bool outputIsTerminal, const char* term, const char* noColour);

// The console for standard output, chosen as above from the real process.
// On Windows the terminal is a console window that takes VT sequences; TERM,
// which Windows does not set, counts only when the operator sets it.
std::unique_ptr<Console> makeConsole();

}  // namespace talvenmark
