// talvenmark-stats: statistics bulletins from a BBS host's user base.
#include <iostream>

#include "run/command_tail.h"
#include "run/console_factory.h"
#include "run/date.h"
#include "run/interruption.h"
#include "run/run_sequence.h"

int main(int argc, char** argv) {
  using namespace talvenmark;
  catchInterruptions();
  std::unique_ptr<Console> console = makeConsole();
  return runSequence(CommandTail::fromArguments(argc, argv), *console, Date::today(), std::cerr);
}
