/*
 * Reads the calling thread's involuntary context switches through getrusage, and gives 0 if that
 * fails.
 */
#include "base/system/thread_preemptions.h"

#include <sys/resource.h>

namespace talvenmark {

long preemptionsOfThisThread() {
#ifdef RUSAGE_THREAD
  rusage usage{};
  if (::getrusage(RUSAGE_THREAD, &usage) == 0) return usage.ru_nivcsw;
#endif
  return 0;
}

}  // namespace talvenmark
