#include "run/interruption.h"

#include <csignal>
#include <cstring>
#include <string>

#include "run/failure.h"

namespace talvenmark {

namespace {

volatile std::sig_atomic_t arrived = 0;

extern "C" void noteSignal(int signal) { arrived = signal; }

}  // namespace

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

void failIfInterrupted() {
  if (arrived != 0) throw Failure("interrupted", "", strsignal(arrived));
}

}  // namespace talvenmark
