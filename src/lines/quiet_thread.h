#pragma once

#include <thread>
#include <utility>

#ifndef _WIN32
#include <signal.h>
#endif

namespace talvenmark {

// Starts `work` on a thread of its own that takes no signal: an operator's
// Ctrl-C and a scheduler's kill are seen by the thread that runs the program,
// whatever a helper is doing, and end the run through the failure trap.
template <typename Work>
std::thread startQuietThread(Work&& work) {
#ifdef _WIN32
  return std::thread(std::forward<Work>(work));
#else
  // A new thread starts with the signal mask of the thread that starts it.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  // But for the signals of a fault or an abort of the thread's own, which
  // reach the thread that caused them, held back or not, and end the process:
  // their handler, which first removes the temporary bulletins, must run.
  for (int fault : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS}) sigdelset(&all, fault);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  struct Restore {
    sigset_t& before;
    ~Restore() { pthread_sigmask(SIG_SETMASK, &before, nullptr); }
  } restore{before};
  return std::thread(std::forward<Work>(work));
#endif
}

}  // namespace talvenmark
