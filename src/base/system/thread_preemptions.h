#pragma once

namespace talvenmark {

// How often the system has taken the calling thread off its core to run
// another before it would have let go of it itself; 0 where the system does
// not say. A count that rises tells that some other thread wanted the core.
long preemptionsOfThisThread();

}  // namespace talvenmark
