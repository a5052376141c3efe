// talvenmark-stats: statistics bulletins from a BBS host's user base.
#include <cerrno>
#include <cstring>
#include <iostream>

#include "base/cpu_time_limit.h"
#include "base/date.h"
#include "base/interruption.h"
#include "base/standard_descriptors.h"
#include "console/console_factory.h"
#include "console/plain_console.h"
#include "run/check.h"
#include "run/command_tail.h"
#include "run/run_sequence.h"
#include "run/standalone_option.h"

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
  lowerSoftCpuLimitBelowHard();
  if (option == StandaloneOption::check) {
    // Lines to read, or to keep in a log, on a terminal as well.
    PlainConsole lines(std::cout);
    return runCheck(lines, std::cerr);
  }
  std::unique_ptr<Console> console = makeConsole();
  if (option == StandaloneOption::help) return runHelp(*console);
  return runSequence(CommandTail::fromArguments(argc, argv), *console, Date::today(), std::cerr);
}
