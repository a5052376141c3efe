#include "base/system/terminal_output.h"

#include <windows.h>

#include <cstdlib>

namespace talvenmark {

namespace {

// The mode and the code page belong to the console window, which outlives
// the program: both are put back when the program ends.
class ConsoleSettings {
 public:
  ConsoleSettings(HANDLE out, DWORD mode) : out_(out), mode_(mode), codePage_(GetConsoleOutputCP()) {}
  ~ConsoleSettings() {
    SetConsoleMode(out_, mode_);
    SetConsoleOutputCP(codePage_);
  }

 private:
  HANDLE out_;
  DWORD mode_;
  UINT codePage_;
};

// Both consoles write UTF-8, so a console window is switched to it. The
// screen needs VT sequences, and the console's deferred wrap at column 80
// as a terminal has it. False where standard output is no console (a pipe,
// a file) or the console cannot take VT sequences (before Windows 10).
bool enableVirtualTerminal(HANDLE out) {
  DWORD mode = 0;
  if (out == INVALID_HANDLE_VALUE || out == nullptr || !GetConsoleMode(out, &mode)) return false;
  static ConsoleSettings settings(out, mode);
  SetConsoleOutputCP(CP_UTF8);
  return SetConsoleMode(out, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING | DISABLE_NEWLINE_AUTO_RETURN) != 0;
}

}  // namespace

TerminalOutput readyTerminalOutput() {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  TerminalOutput output;
  output.isTerminal = enableVirtualTerminal(out);
  // A console window that takes VT sequences is terminal enough, unless the
  // operator says otherwise.
  output.term = std::getenv("TERM");
  if (output.term == nullptr) output.term = "windows-console";
  // What the window shows, not its buffer: the buffer is usually thousands of
  // rows high.
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (output.isTerminal && GetConsoleScreenBufferInfo(out, &info)) {
    output.size = {info.srWindow.Right - info.srWindow.Left + 1, info.srWindow.Bottom - info.srWindow.Top + 1};
  }
  return output;
}

}  // namespace talvenmark
