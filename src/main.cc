// talvenmark-stats: statistics bulletins from a BBS host's user base.
#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

#include "base/system/date.h"
#include "base/system/process.h"
#include "base/system/signals.h"
#include "console/console_factory.h"
#include "console/plain_console.h"
#include "run/check.h"
#include "run/command_tail.h"
#include "run/help_text.h"
#include "run/run_sequence.h"
#include "run/run_warnings.h"
#include "run/standalone_option.h"

namespace {

// --help and --version: the text, and whether it reached standard output.
int print(const std::string& text) {
  if (std::cout << text << std::flush) return 0;
  std::cerr << "talvenmark-stats: cannot write standard output: " << std::strerror(errno) << '\n';
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace talvenmark;
  if (!openClosedStandardDescriptors()) {
    std::cerr << "talvenmark-stats: cannot open /dev/null: " << std::strerror(errno) << '\n';
    return 1;
  }
  const CommandTail tail = CommandTail::fromArguments(argc, argv);
  const StandaloneOption option = standaloneOption(tail);
  writeWarnings(std::cerr, ignoredOptionWarnings(tail));
  if (option == StandaloneOption::version) return print(versionText());
  if (option == StandaloneOption::help) return print(helpText());
  catchInterruptions();
  lowerSoftCpuLimitBelowHard();
  if (option == StandaloneOption::check) {
    // Lines to read, or to keep in a log, on a terminal as well.
    PlainConsole lines(std::cout);
    return runCheck(lines, std::cerr, tail);
  }
  std::unique_ptr<Console> console = makeConsole();
  return runSequence(tail, *console, Date::today(), std::cerr);
}
