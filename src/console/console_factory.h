#pragma once

#include <memory>

#include "base/system/process.h"
#include "console/console.h"

namespace talvenmark {

enum class ConsoleKind { terminal, terminalWithoutColours, plain };

// Which console standard output gets. The screen is drawn only where it can
// be seen whole: on a smaller terminal the frame would wrap unreadably.
// - terminal: a terminal of at least 80 by 25 whose `term` knows cursor
//   movement (unset, empty and "dumb" do not);
// - terminalWithoutColours: the same, `noColour` not empty (NO_COLOR);
// - plain: anything else: a pipe, a file, cron, a small terminal, or one
//   whose size cannot be read.
// `term` and `noColour` are the environment's values, null when unset.
ConsoleKind chooseConsole(bool outputIsTerminal, TerminalSize size, const char* term, const char* noColour);

// The console for standard output, chosen as above from what
// readyTerminalOutput() finds.
std::unique_ptr<Console> makeConsole();

}  // namespace talvenmark
