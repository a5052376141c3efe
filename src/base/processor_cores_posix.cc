/*
 * Counts the cores in the affinity mask on Linux; elsewhere, or where that call fails, asks the
 * standard library.
 */
#include "base/processor_cores.h"

#include <sched.h>

#include <thread>

namespace talvenmark {

int processorCores() {
#ifdef __linux__
  cpu_set_t cores;
  if (::sched_getaffinity(0, sizeof cores, &cores) == 0) return CPU_COUNT(&cores);
#endif
  // hardware_concurrency() may return 0 for "not known", which becomes 1.
  const unsigned known = std::thread::hardware_concurrency();
  return known > 0 ? static_cast<int>(known) : 1;
}

}  // namespace talvenmark
