/*
 * Runs `chooseConsole` over a table of terminal states given as plain values, so the outcome does
 * not hang on the terminal or the environment of the test run.
 */
#include "console/console_factory.h"

#include <gtest/gtest.h>

namespace talvenmark {
namespace {

TEST(ConsoleFactory, DrawsTheScreenOnlyOnATerminalThatCanShowIt) {
  // Exactly the smallest size accepted: `chooseConsole` compares with `<`, so 80 by 25 passes
  // while 79 columns or 24 rows do not.
  constexpr TerminalSize pcScreen{80, 25};
  struct Case {
    bool outputIsTerminal;
    TerminalSize size;
    const char* term;
    const char* noColour;
    ConsoleKind kind;
  } cases[] = {
      {true, pcScreen, "xterm", nullptr, ConsoleKind::terminal},
      {true, {200, 60}, "tmux-256color", "", ConsoleKind::terminal},
      {true, pcScreen, "screen", "1", ConsoleKind::terminalWithoutColours},
      {true, pcScreen, "dumb", nullptr, ConsoleKind::plain},
      {true, pcScreen, "", nullptr, ConsoleKind::plain},
      {true, pcScreen, nullptr, nullptr, ConsoleKind::plain},
      {false, pcScreen, "xterm", nullptr, ConsoleKind::plain},
      {false, pcScreen, "xterm", "1", ConsoleKind::plain},
      // The frame would wrap: one column or one row short is already too small.
      {true, {79, 25}, "xterm", nullptr, ConsoleKind::plain},
      {true, {80, 24}, "xterm", nullptr, ConsoleKind::plain},
      {true, {132, 24}, "xterm", "1", ConsoleKind::plain},
      {true, {0, 0}, "xterm", nullptr, ConsoleKind::plain},  // the size cannot be read
  };
  // An empty `noColour` counts as unset and keeps the colours. With "1" on a 132 by 24 terminal
  // the result is still plain, because the size is tested first.
  for (const auto& c : cases) {
    EXPECT_EQ(chooseConsole(c.outputIsTerminal, c.size, c.term, c.noColour), c.kind)
        << c.outputIsTerminal << " " << c.size.columns << "x" << c.size.rows << " " << (c.term ? c.term : "(unset)")
        << " " << (c.noColour ? c.noColour : "(unset)");
  }
}

}  // namespace
}  // namespace talvenmark
