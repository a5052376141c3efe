#pragma once

#include <iosfwd>

namespace talvenmark {

// The failure trap's one line for the exception being handled, to
// `diagnostics`: "talvenmark-stats: " and what the Failure says, or for
// memory that ran out and any other exception of the library, a computation
// that failed. Called only in a handler of a std::exception.
void writeFailureLine(std::ostream& diagnostics);

}  // namespace talvenmark
