#pragma once

#include <cstddef>
#include <string_view>

namespace talvenmark {

// Every signal whose default would end the process only takes note, so that
// an operator's Ctrl-C, a scheduler's kill or CPU limit (SIGXCPU), a timer
// or a user signal ends the run through the failure trap, which removes the
// half-written bulletins and gives the terminal back. A second signal of the
// same kind ends the program at once. Those that end it whatever it does
// (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS) remove the
// listed temporary files on the way out (base/system/temporary_file_list.h) and
// write what writeOnTheWayOut() was handed, and so does that second signal.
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

}  // namespace talvenmark
