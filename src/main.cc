// talvenmark-stats: statistics bulletins from a BBS host's user base.
#include <cerrno>
#include <cstring>
#include <iostream>

#include "run/command_tail.h"
#include "console/console_factory.h"
#include "base/date.h"
#include "base/interruption.h"
#include "base/standard_descriptors.h"
#include "run/run_sequence.h"
#include "run/standalone_option.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Every section takes the same buffers afresh (its results for every block
// read ahead, its work file's). By default the C library gives freed memory
// back to the system at once and maps large blocks apart, so each section
// would pay for finding those pages again, and each return costs an
// interrupt on every core a helper ran on. The run never holds more than a
// few megabytes, so it keeps what it frees.
void keepFreedMemory() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  using namespace talvenmark;
  if (!openClosedStandardDescriptors()) {
    std::cerr << "talvenmark-stats: cannot open /dev/null: " << std::strerror(errno) << '\n';
    return 1;
  }
  const StandaloneOption option = standaloneOption(argc, argv);
  if (option == StandaloneOption::version) {
    std::cout << versionLine() << '\n';
    return 0;
  }
  catchInterruptions();
  keepFreedMemory();
  std::unique_ptr<Console> console = makeConsole();
  if (option == StandaloneOption::help) return runHelp(*console);
  return runSequence(CommandTail::fromArguments(argc, argv), *console, Date::today(), std::cerr);
}
