#pragma once

#include <iosfwd>

namespace talvenmark {

class CommandTail;
class Console;

// --check: what the run of `tail` from the current directory would read and
// write, without a run; a tail of nothing but the options (--check alone)
// stands for a run of every section. Reads quendril.key, and the user base
// whole where a section is selected, as the sections read it; asks the
// system about the bulletins' place and, where a top-ten list is selected,
// the work file, and writes nothing. Prints one line each on `console`: the
// run checked and whose rights it was judged by, the key and its lines 5
// and 6, the bulletin directory and each bulletin, the user base with its
// size, records and line ends, the first record's name, the work file, a
// line where root checked the bulletins of another account, and the
// warnings the run would give. Where the run would fail, the lines stop
// there, after what a look at a user base that cannot be read finds in it,
// and the run's own failure line goes to `diagnostics`.
//
// Returns the exit status the run would end with: 0, or 1.
int runCheck(Console& console, std::ostream& diagnostics, const CommandTail& tail);

}  // namespace talvenmark
