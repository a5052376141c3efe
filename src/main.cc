// talvenmark-stats: statistics bulletins from a BBS host's user base.
#include <iostream>

#include "run/command_tail.h"
#include "console/console_factory.h"
#include "base/date.h"
#include "base/interruption.h"
#include "run/run_sequence.h"
#include "run/standalone_option.h"

int main(int argc, char** argv) {
  using namespace talvenmark;
  const StandaloneOption option = standaloneOption(argc, argv);
  if (option == StandaloneOption::version) {
    std::cout << versionLine() << '\n';
    return 0;
  }
  catchInterruptions();
  std::unique_ptr<Console> console = makeConsole();
  // --help gets the usage screen of an empty command line, with no file read or written.
  const CommandTail tail = option == StandaloneOption::help ? CommandTail("") : CommandTail::fromArguments(argc, argv);
  return runSequence(tail, *console, Date::today(), std::cerr);
}
