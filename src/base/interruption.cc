#include "base/interruption.h"

#include <csignal>
#include <cstring>
#include <string>

#include "base/failure.h"

namespace talvenmark {

namespace {

volatile std::sig_atomic_t arrived = 0;

extern "C" void noteSignal(int signal) { arrived = signal; }

#ifdef _WIN32
// Windows has no strsignal; these are the texts the POSIX build gives.
const char* signalText(int signal) { return signal == SIGTERM ? "Terminated" : "Interrupt"; }
#else
const char* signalText(int signal) { return strsignal(signal); }
#endif

}  // namespace

#ifdef _WIN32
// Windows knows neither sigaction, SIGHUP nor SIGPIPE. Its C runtime turns
// Ctrl-C and Ctrl-Break into SIGINT and SIGBREAK, and resets a handler to
// the default before calling it, so a second one ends the program at once,
// as SA_RESETHAND does.
void catchInterruptions() {
  for (int signal : {SIGINT, SIGBREAK, SIGTERM}) std::signal(signal, noteSignal);
}
#else
void catchInterruptions() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = noteSignal;
  // No SA_RESTART: a read that waits (a user base on a slow share) must
  // come back and let the run end.
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}
#endif

void failIfInterrupted() {
  if (arrived != 0) throw Failure("interrupted", "", signalText(arrived));
}

}  // namespace talvenmark
