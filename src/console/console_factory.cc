#include "console/console_factory.h"

#ifndef _WIN32
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <iostream>
#include <string_view>

#include "console/plain_console.h"
#include "console/terminal_console.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace talvenmark {

#ifdef _WIN32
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
bool enableVirtualTerminal() {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (out == INVALID_HANDLE_VALUE || out == nullptr || !GetConsoleMode(out, &mode)) return false;
  static ConsoleSettings settings(out, mode);
  SetConsoleOutputCP(CP_UTF8);
  return SetConsoleMode(out, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING | DISABLE_NEWLINE_AUTO_RETURN) != 0;
}

}  // namespace
#endif

ConsoleKind chooseConsole(bool outputIsTerminal, TerminalSize size, const char* term, const char* noColour) {
  if (!outputIsTerminal || term == nullptr || *term == '\0' || std::string_view(term) == "dumb") {
    return ConsoleKind::plain;
  }
  if (size.columns < screenColumns || size.rows < screenRows) return ConsoleKind::plain;
  if (noColour != nullptr && *noColour != '\0') return ConsoleKind::terminalWithoutColours;
  return ConsoleKind::terminal;
}

std::unique_ptr<Console> makeConsole() {
#ifdef _WIN32
  // A Windows console sets no TERM: one that takes VT sequences is terminal
  // enough, unless the operator says otherwise.
  bool outputIsTerminal = enableVirtualTerminal();
  const char* term = std::getenv("TERM");
  if (term == nullptr) term = "windows-console";
  // What the window shows, not its buffer: the buffer is usually thousands of
  // rows high.
  TerminalSize size;
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (outputIsTerminal && GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) {
    size.columns = info.srWindow.Right - info.srWindow.Left + 1;
    size.rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  }
#else
  bool outputIsTerminal = isatty(STDOUT_FILENO) == 1;
  const char* term = std::getenv("TERM");
  TerminalSize size;
  winsize window{};
  if (outputIsTerminal && ioctl(STDOUT_FILENO, TIOCGWINSZ, &window) == 0) {
    size.columns = window.ws_col;
    size.rows = window.ws_row;
  }
#endif
  switch (chooseConsole(outputIsTerminal, size, term, std::getenv("NO_COLOR"))) {
    case ConsoleKind::terminal:
      return std::make_unique<TerminalConsole>(std::cout, true, size.columns);
    case ConsoleKind::terminalWithoutColours:
      return std::make_unique<TerminalConsole>(std::cout, false, size.columns);
    case ConsoleKind::plain:
      break;
  }
  return std::make_unique<PlainConsole>(std::cout);
}

}  // namespace talvenmark
