/*
 * Swaps the calling thread's signal mask for a fuller one and restores the saved one on
 * destruction, so both must happen on the same thread.
 */
#include "base/system/signals_held.h"

#include <csignal>

namespace talvenmark {

struct SignalsHeld::Before {
  sigset_t mask;
};

SignalsHeld::SignalsHeld(bool faults) : before_(std::make_unique<Before>()) {
  sigset_t held;
  sigfillset(&held);
  if (!faults) {
    for (int fault : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS}) sigdelset(&held, fault);
  }
  pthread_sigmask(SIG_SETMASK, &held, &before_->mask);
}

// Putting back the saved mask, rather than unblocking everything, lets one hold nest inside
// another.
SignalsHeld::~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_->mask, nullptr); }

}  // namespace talvenmark
