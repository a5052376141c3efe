#pragma once

#include <iosfwd>

namespace talvenmark {

class Console;

// --check: what a run from the current directory would read and write,
// without a run. Reads quendril.key, and the user base whole, as the
// sections read it; asks the system about the bulletins' place and the work
// file, and writes nothing. Prints one line each on `console`: the key and
// its lines 5 and 6, the bulletin directory and each bulletin, the user base
// with its size, records and line ends, the first record's name, the work
// file and the warnings a run would give. Where a run would fail, the lines
// stop there and the run's own failure line goes to `diagnostics`.
//
// Returns the exit status a run with every section would end with: 0, or 1.
int runCheck(Console& console, std::ostream& diagnostics);

}  // namespace talvenmark
