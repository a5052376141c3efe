#pragma once

#include <memory>

namespace talvenmark {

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

}  // namespace talvenmark
