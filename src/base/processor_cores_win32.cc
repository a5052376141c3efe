/*
 * Counts the set bits of the process's affinity mask: 0b1011 gives 3.
 */
#include "base/processor_cores.h"

#include <windows.h>

#include <bit>
#include <cstdint>

namespace talvenmark {

int processorCores() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  // Windows gives a mask of 0 to a process with threads in several processor groups; the answer is
  // then 1.
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
    return std::popcount(static_cast<std::uint64_t>(process));
  }
  return 1;
}

}  // namespace talvenmark
