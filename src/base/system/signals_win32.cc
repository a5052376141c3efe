#include "base/system/signals.h"

#include <csignal>

#include "base/failure.h"

namespace talvenmark {

namespace {

volatile std::sig_atomic_t arrived = 0;

extern "C" void noteSignal(int signal) { arrived = signal; }

// Windows has no strsignal; these are the texts the POSIX build gives.
const char* signalText(int signal) { return signal == SIGTERM ? "Terminated" : "Interrupt"; }

}  // namespace

// Windows knows neither sigaction, SIGHUP nor SIGPIPE. Its C runtime turns
// Ctrl-C and Ctrl-Break into SIGINT and SIGBREAK, and resets a handler to
// the default before calling it, so a second one ends the program at once,
// as SA_RESETHAND does. An open file cannot be removed there, so a handler
// could not take the temporaries away, nor has it a terminal to give back.
void catchInterruptions() {
  for (int signal : {SIGINT, SIGBREAK, SIGTERM}) std::signal(signal, noteSignal);
}

void failIfInterrupted() {
  if (arrived != 0) throw Failure("interrupted", "", signalText(arrived));
}

const char* interruptionNoted() { return arrived != 0 ? signalText(arrived) : nullptr; }

void writeOnTheWayOut(std::string_view) {}

struct SignalsHeld::Before {};

SignalsHeld::SignalsHeld(bool) {}

SignalsHeld::~SignalsHeld() = default;

}  // namespace talvenmark
