#pragma once

#include <iosfwd>

namespace talvenmark {

class CommandTail;
class Console;
struct Date;

// The whole run, from the command tail to the end: the usage screen for an
// empty tail; otherwise the framed screen, the configuration, the bulletin
// pair with its header and the selected sections in their fixed order. Every
// failure ends in the failure trap here, which shows the failure screen and
// writes one line naming the failure to `diagnostics`. A good run that did
// what its operator surely did not mean (run_warnings.h) writes its warnings
// there instead, once the console is restored.
//
// Returns the exit status: 0 for a normal end and for the usage screen, 1
// when the run ended in the failure trap and the bulletins were not made.
int runSequence(const CommandTail& tail, Console& console, const Date& today, std::ostream& diagnostics);

}  // namespace talvenmark
