/*
 * Sorts standard output into one of three kinds and builds the matching console on std::cout; the
 * terminal and the environment are read in `makeConsole`, while `chooseConsole` works from its
 * arguments alone.
 */
#include "console/console_factory.h"

#include <cstdlib>
#include <iostream>
#include <string_view>

#include "console/plain_console.h"
#include "console/terminal_console.h"

namespace talvenmark {

ConsoleKind chooseConsole(bool outputIsTerminal, TerminalSize size, const char* term, const char* noColour) {
  // The null test must come before `*term` and the string_view, which both read through the
  // pointer.
  if (!outputIsTerminal || term == nullptr || *term == '\0' || std::string_view(term) == "dumb") {
    return ConsoleKind::plain;
  }
  if (size.columns < screenColumns || size.rows < screenRows) return ConsoleKind::plain;
  if (noColour != nullptr && *noColour != '\0') return ConsoleKind::terminalWithoutColours;
  return ConsoleKind::terminal;
}

std::unique_ptr<Console> makeConsole() {
  const TerminalOutput output = readyTerminalOutput();
  switch (chooseConsole(output.isTerminal, output.size, output.term, std::getenv("NO_COLOR"))) {
    case ConsoleKind::terminal:
      return std::make_unique<TerminalConsole>(std::cout, true, output.size.columns);
    case ConsoleKind::terminalWithoutColours:
      return std::make_unique<TerminalConsole>(std::cout, false, output.size.columns);
    case ConsoleKind::plain:
      break;
  }
  // Reached for `plain`, and also ends the function if the value matches no case.
  return std::make_unique<PlainConsole>(std::cout);
}

}  // namespace talvenmark
