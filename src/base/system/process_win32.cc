#include "base/system/process.h"

#include <windows.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <system_error>

namespace talvenmark {

int processorCores() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
    return std::popcount(static_cast<std::uint64_t>(process));
  }
  return 1;
}

// Nothing is read ahead on Windows (base/system/file.h), so no reader rests.
CoresIdle idleOfTheseCores() { return {}; }
int coreOfThisThread() { return -1; }
bool holdThisThreadOn(int) { return false; }
void letThisThreadGo() {}

PageMemory::PageMemory(std::size_t size) : size_(size) {
  void* pages = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (pages == nullptr) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "VirtualAlloc");
  }
  bytes_ = static_cast<char*>(pages);
}

PageMemory::~PageMemory() { VirtualFree(bytes_, 0, MEM_RELEASE); }

void lowerSoftCpuLimitBelowHard() {}

bool openClosedStandardDescriptors() { return true; }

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

Account effectiveAccount() {
  char name[256 + 1];
  DWORD size = sizeof name;
  return {GetUserNameA(name, &size) ? std::string(name) : std::string("this account"), false};
}

bool ownerOf(const std::string&, Account&) { return false; }

// Windows has no man; the zip's manual is a text any editor opens.
std::string_view manualReference() { return "talvenmark-stats.txt"; }

}  // namespace talvenmark
