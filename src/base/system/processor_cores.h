#pragma once

#include <cstdint>
#include <vector>

namespace talvenmark {

// The processor cores this process may run on, as taskset or a container's
// cpuset leave them; at least 1.
int processorCores();

// How long each core this process may run on has stood idle, at `at` on a
// steady clock, both in nanoseconds; no cores where the system does not say.
struct CoresIdle {
  std::int64_t at = 0;
  std::vector<int> cores;
  std::vector<std::int64_t> idle;
};
CoresIdle idleOfTheseCores();

// The core the calling thread runs on now; -1 where the system does not say.
int coreOfThisThread();
// Moves the calling thread onto `core`, one of those the process may run on,
// and keeps it there until it lets go: a thread that only computes is moved
// by the system now and then, and onto a core that other work wants as soon
// as onto one that stands idle, but seldom off it again. For one thread of
// the process at a time; false where the system cannot.
bool holdThisThreadOn(int core);
// Lets the thread that holds a core run on every core it could before.
void letThisThreadGo();

}  // namespace talvenmark
