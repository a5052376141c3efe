#pragma once

#include <cstdint>

namespace talvenmark {

// What the system tells of the calling thread's time on a core.

// How long the calling thread has run on a core since it started, and how
// long it has been ready to run but waited for a core that other threads
// held, in nanoseconds; both 0 where the system does not say. A wait that
// grows as fast as the run tells that the cores are busy with other work.
struct ThreadCoreTime {
  std::int64_t ran = 0;
  std::int64_t waited = 0;
};

ThreadCoreTime coreTimeOfThisThread();

// How often the system has taken the calling thread off its core to run
// another before it would have let go of it itself; 0 where the system does
// not say. A count that rises tells that some other thread wanted the core.
long preemptionsOfThisThread();

}  // namespace talvenmark
