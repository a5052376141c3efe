#pragma once

#include <thread>
#include <utility>

#include "base/signals_held.h"

namespace talvenmark {

// Starts `work` on a thread of its own that takes no signal: an operator's
// Ctrl-C and a scheduler's kill are seen by the thread that runs the program,
// whatever a helper is doing, and end the run through the failure trap.
template <typename Work>
std::thread startQuietThread(Work&& work) {
  // A new thread starts with the signal mask of the thread that starts it.
  const SignalsHeld held(/*faults=*/false);
  return std::thread(std::forward<Work>(work));
}

}  // namespace talvenmark
