/*
 * Picks the console for standard output from whether it is a terminal and from two environment
 * variables. The choice is a function of its arguments alone; makeConsole gathers them and builds
 * the object.
 */
#include "run/console_factory.h"

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string_view>

#include "run/plain_console.h"
#include "run/terminal_console.h"

namespace talvenmark {

ConsoleKind chooseConsole(bool outputIsTerminal, const char* term, const char* noColour) {
  if (!outputIsTerminal || term == nullptr || *term == '\0' || std::string_view(term) == "dumb") {
    return ConsoleKind::plain;
  }
  // Reached only for a usable terminal. NO_COLOR set to an empty string counts as unset.
  if (noColour != nullptr && *noColour != '\0') return ConsoleKind::terminalWithoutColours;
  return ConsoleKind::terminal;
}

std::unique_ptr<Console> makeConsole() {
  switch (chooseConsole(isatty(STDOUT_FILENO) == 1, std::getenv("TERM"), std::getenv("NO_COLOR"))) {
    case ConsoleKind::terminal:
      return std::make_unique<TerminalConsole>(std::cout, true);
    case ConsoleKind::terminalWithoutColours:
      return std::make_unique<TerminalConsole>(std::cout, false);
    case ConsoleKind::plain:
      break;
  }
  return std::make_unique<PlainConsole>(std::cout);
}

}  // namespace talvenmark
