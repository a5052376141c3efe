/*
 * Answers a constant 0, so a caller comparing two readings sees no rise.
 */
#include "base/system/thread_preemptions.h"

namespace talvenmark {

long preemptionsOfThisThread() { return 0; }

}  // namespace talvenmark
