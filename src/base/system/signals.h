#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "base/system/file.h"

namespace talvenmark {

class Directory;

// The signals of the process: those that end the run in the failure trap,
// holding them back for a step, and the temporary files that a handler
// removes as the process dies.

// Every signal whose default would end the process only takes note, so that
// an operator's Ctrl-C, a scheduler's kill or CPU limit (SIGXCPU), a timer
// or a user signal ends the run through the failure trap, which removes the
// half-written bulletins and gives the terminal back. A second signal of the
// same kind ends the program at once. Those that end it whatever it does
// (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS) remove the
// listed temporary files on the way out (ListedTemporaryFile) and write
// what writeOnTheWayOut() was handed, and so does that second signal.
// SIGPIPE is ignored: a closed standard output must not cost the
// bulletins. So is SIGXFSZ: a job run under a file size limit (ulimit -f)
// that reaches it gets a failed write, as on a full disk, and ends in the
// trap instead of dying with its temporaries around. A signal that was
// ignored when the program started (nohup) stays ignored.
// Windows has none of the POSIX signals; there Ctrl-C, Ctrl-Break and
// SIGTERM take note.
void catchInterruptions();

// A Failure if one of those signals has arrived. Checked once a record,
// whenever a read of the user base waits, and when a call fails because a
// signal cut it short.
void failIfInterrupted();

// The name of the signal failIfInterrupted() would end the run for, as its
// Failure gives it; nullptr where none has arrived. For a step that a signal
// must not cut short, to say that one came all the same.
const char* interruptionNoted();

// The most bytes writeOnTheWayOut() keeps.
inline constexpr std::size_t wayOutLimit = 64;

// Hands over the bytes that a signal which ends the process at once has
// written to standard output on the way: what gives a terminal back its
// scrolling region, colours and cursor, from whoever drew on it. They are
// copied, up to wayOutLimit of them, in place of those handed before;
// nothing for none. Windows, whose signals are all noted, writes nothing.
void writeOnTheWayOut(std::string_view bytes);

// Holds back the signals that reach this thread for as long as it lives,
// and lets them go, as they were, when it goes.
// - `faults` false: all but those of a fault or an abort of the thread's
//   own (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS), which
//   reach the thread that caused them, held back or not: their handler,
//   which removes the temporary bulletins, must run.
// - `faults` true: every signal, for a step that must not be cut in two.
// Windows has no signal mask: there it holds nothing.
class SignalsHeld {
 public:
  explicit SignalsHeld(bool faults);
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  struct Before;
  std::unique_ptr<Before> before_;
};

// The temporary files of the run, listed where a signal handler can reach
// them. A signal that ends the process at once (SIGSEGV, SIGABRT, a second
// Ctrl-C) runs no destructor, so its handler removes what is listed here
// before the process goes: only SIGKILL and a power cut leave a hidden
// bulletin behind. The list is fixed storage, read without a lock or an
// allocation, as a signal handler may; each file is listed by its name in
// the directory opened for it, which must stay open while it is listed.
//
// An entry lists one file for as long as the object holds it.
class ListedTemporaryFile {
 public:
  ListedTemporaryFile() = default;
  ~ListedTemporaryFile() { unlist(); }
  ListedTemporaryFile(const ListedTemporaryFile&) = delete;
  ListedTemporaryFile& operator=(const ListedTemporaryFile&) = delete;

  // Creates a file in `directory` of a unique name from `pattern` (ending
  // in "XXXXXX", which becomes the name's own letters) and lists it, with
  // every signal held back in between, so that the file is never there
  // unlisted. Returns its descriptor; one that holds none where the system
  // refused, the reason kept for directory.fail().
  Descriptor createListed(const Directory& directory, std::string& pattern);
  // Lists `name` in `directory` in place of what this entry listed before.
  // Listing a file before it is made leaves no moment in which it is there
  // unlisted; a handler that finds no file there removes nothing.
  void list(const Directory& directory, const std::string& name);
  // The file is no longer the run's to remove: it was renamed into place, or
  // removed.
  void unlist();

 private:
  int listing_ = -1;  // where in the list, -1 for nowhere
};

// Removes every listed file, with one call each that a signal handler may
// make.
void removeListedTemporaryFiles();

}  // namespace talvenmark
