// Draws the framed screen on the real terminal console and then writes the
// number of progress lines given as its argument. No section writes more
// lines than the progress window holds, so this is how a test in a real
// terminal gets to see the window scroll.
#include <iostream>
#include <string>

#include "console/terminal_console.h"
#include "run/console_screens.h"

int main(int argc, char** argv) {
  using namespace talvenmark;
  const int lines = argc > 1 ? std::stoi(argv[1]) : 0;
  TerminalConsole console(std::cout, true);
  // The opening of the run sequence, then a section's colours.
  console.setColours(7, 0);
  console.clearWindow();
  drawConsoleFrame(console);
  console.setColours(13, 0);
  for (int line = 1; line <= lines; ++line) console.writeLine(" progress line " + std::to_string(line));
  console.restore();
  return 0;
}
