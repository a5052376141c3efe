#pragma once

#include <cstdint>

namespace talvenmark {

// How long the calling thread has run on a core since it started, and how
// long it has been ready to run but waited for a core that other threads
// held, in nanoseconds; both 0 where the system does not say. A wait that
// grows as fast as the run tells that the cores are busy with other work.
struct ThreadCoreTime {
  std::int64_t ran = 0;
  std::int64_t waited = 0;
};

ThreadCoreTime coreTimeOfThisThread();

}  // namespace talvenmark
