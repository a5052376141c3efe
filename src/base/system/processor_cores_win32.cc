#include "base/system/processor_cores.h"

#include <windows.h>

#include <bit>
#include <cstdint>

namespace talvenmark {

int processorCores() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
    return std::popcount(static_cast<std::uint64_t>(process));
  }
  return 1;
}

// Nothing is read ahead on Windows (base/system/file.h), so no reader rests.
CoresIdle idleOfTheseCores() { return {}; }
int coreOfThisThread() { return -1; }
bool holdThisThreadOn(int) { return false; }
void letThisThreadGo() {}

}  // namespace talvenmark
