#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace talvenmark {

// The process as the system runs it: the cores it may run on, the pages of
// memory it takes straight from the system, its CPU limit and standard
// descriptors, the terminal it writes to, the account it runs as, and where
// its manual is.

// The processor cores this process may run on, as taskset or a container's
// cpuset leave them; at least 1.
int processorCores();

// How long each core this process may run on has stood idle, at `at` on a
// steady clock, both in nanoseconds; no cores where the system does not say.
struct CoresIdle {
  std::int64_t at = 0;
  std::vector<int> cores;
  std::vector<std::int64_t> idle;
};
CoresIdle idleOfTheseCores();

// The core the calling thread runs on now; -1 where the system does not say.
int coreOfThisThread();
// Moves the calling thread onto `core`, one of those the process may run on,
// and keeps it there until it lets go: a thread that only computes is moved
// by the system now and then, and onto a core that other work wants as soon
// as onto one that stands idle, but seldom off it again. For one thread of
// the process at a time; false where the system cannot.
bool holdThisThreadOn(int core);
// Lets the thread that holds a core run on every core it could before.
void letThisThreadGo();

// Memory of whole pages straight from the system, set to zero, and given
// back to it when this goes: only the pages touched count towards the
// process's memory.
class PageMemory {
 public:
  // `size` bytes; a std::system_error where there are none to be had.
  explicit PageMemory(std::size_t size);
  ~PageMemory();
  PageMemory(const PageMemory&) = delete;
  PageMemory& operator=(const PageMemory&) = delete;

  char* bytes() const { return bytes_; }
  std::size_t size() const { return size_; }

 private:
  char* bytes_;
  std::size_t size_;
};

// `ulimit -t N` sets the soft and the hard limit on processor time
// together, and at the hard limit the system kills the process outright:
// no failure line, the temporary bulletins left behind. Where the soft
// limit equals a hard limit of two seconds or more, this lowers it by one,
// so that SIGXCPU comes first and ends the run in the trap. Any other limit
// stays as it is. The time is that of every thread of the process. Windows
// has no such limit: there it does nothing.
void lowerSoftCpuLimitBelowHard();

// Opens the null device on each of standard input, output and error that the
// program was started without (`>&-` in a crontab, a daemon's closed
// descriptors): a file opened later takes the lowest free descriptor, and
// were 1 free, the first temporary bulletin would get the progress lines.
// - Needs: to be called before anything else is opened.
// - Gives: true; false, errno set, where the null device will not open, and
//   then nothing else is open, so nothing is lost.
// - Windows: true at once; its C runtime gives 0 to 2 to the standard
//   handles whether there are any or not.
bool openClosedStandardDescriptors();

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

// The accounts of the system, as the operator knows them by name.

// The account whose rights the process has: its effective user, which the
// system judges every open by.
struct Account {
  // "bbs"; "uid 1234" for an id without a name.
  std::string name;
  // Whether it may do what any account may (root). Never on Windows.
  bool root = false;
};
Account effectiveAccount();

// The account that owns the entry `path` names, the entry itself where it is
// a symbolic link; false where it cannot be told (nothing there, Windows,
// which keeps no owner this program reads).
bool ownerOf(const std::string& path, Account& owner);

// What the help screen tells the operator to open for the whole manual: the
// manual page where the program is installed with one, the plain text that
// the Windows zip puts beside the program.
std::string_view manualReference();

}  // namespace talvenmark
