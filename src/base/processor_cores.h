#pragma once

#include <cstdint>

namespace talvenmark {

// The processor cores this process may run on, as taskset or a container's
// cpuset leave them; at least 1.
int processorCores();

// How long the cores this process may run on have stood idle, summed over
// them, at `at` on a steady clock, both in nanoseconds; `cores` is 0 where
// the system does not say.
struct CoresIdle {
  std::int64_t idle = 0;
  std::int64_t at = 0;
  int cores = 0;
};
CoresIdle idleOfTheseCores();

// Keeps the calling thread on the core it runs on now, until it lets go: a
// thread alone on a core that nothing else wants is not moved onto one that
// something else comes to want, as the system moves a thread now and then.
// For one thread of the process at a time; false where the system cannot.
bool holdThisThreadOnItsCore();
// Lets the thread that holds its core run on every core it could before.
void letThisThreadGo();

}  // namespace talvenmark
