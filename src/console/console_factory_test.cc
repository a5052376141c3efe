#include "console/console_factory.h"

#include <gtest/gtest.h>

namespace talvenmark {
namespace {

TEST(ConsoleFactory, DrawsTheScreenOnlyOnATerminalThatCanShowIt) {
  struct Case {
    bool outputIsTerminal;
    const char* term;
    const char* noColour;
    ConsoleKind kind;
  } cases[] = {
      {true, "xterm", nullptr, ConsoleKind::terminal},
      {true, "tmux-256color", "", ConsoleKind::terminal},
      {true, "screen", "1", ConsoleKind::terminalWithoutColours},
      {true, "dumb", nullptr, ConsoleKind::plain},
      {true, "", nullptr, ConsoleKind::plain},
      {true, nullptr, nullptr, ConsoleKind::plain},
      {false, "xterm", nullptr, ConsoleKind::plain},
      {false, "xterm", "1", ConsoleKind::plain},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(chooseConsole(c.outputIsTerminal, c.term, c.noColour), c.kind)
        << c.outputIsTerminal << " " << (c.term ? c.term : "(unset)") << " " << (c.noColour ? c.noColour : "(unset)");
  }
}

}  // namespace
}  // namespace talvenmark
