/*
 * Moves the soft processor-time limit one second under an equal hard one.
 */
#include "base/system/cpu_time_limit.h"

#include <sys/resource.h>

namespace talvenmark {

void lowerSoftCpuLimitBelowHard() {
  struct rlimit limit;
  if (::getrlimit(RLIMIT_CPU, &limit) != 0) return;
  // Below 2 the subtraction would give 0, or wrap round from 0.
  if (limit.rlim_max == RLIM_INFINITY || limit.rlim_cur != limit.rlim_max || limit.rlim_max < 2) return;
  limit.rlim_cur = limit.rlim_max - 1;
  ::setrlimit(RLIMIT_CPU, &limit);
}

}  // namespace talvenmark
