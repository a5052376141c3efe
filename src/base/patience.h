#pragma once

#include <chrono>
#include <functional>

namespace talvenmark {

// Tries `attempt` until it gives other than 0, which this gives back, or
// until `patience` is over, when this gives 0: always once, and no wait
// without end. Between tries it pauses 1 ms, then twice as long each time
// up to 50 ms, never past the patience, so that a short wait is not
// overslept and a long one costs few tries. A signal that ends the run ends
// the wait with its Failure.
int tryWithPatience(std::chrono::milliseconds patience, const std::function<int()>& attempt);

}  // namespace talvenmark
