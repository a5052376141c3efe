#pragma once

namespace talvenmark {

// The terminal's size in characters; 0 where it cannot be read.
struct TerminalSize {
  int columns = 0;
  int rows = 0;
};

// Standard output as the console finds it.
struct TerminalOutput {
  bool isTerminal = false;
  TerminalSize size;           // what its window shows
  const char* term = nullptr;  // its name, null where it has none
};

// Looks at standard output and readies it for the console; called once.
// - POSIX: a terminal where it is a tty; its window size; TERM.
// - Windows: a terminal where it is a console window that takes VT
//   sequences; it is switched to them, to the deferred wrap at column 80 a
//   terminal has and to UTF-8, all put back as they were when the program
//   ends, for the window outlives it. TERM, which Windows does not set, is
//   "windows-console" unless the operator sets it.
TerminalOutput readyTerminalOutput();

}  // namespace talvenmark
