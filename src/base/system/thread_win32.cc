#include "base/system/thread.h"

namespace talvenmark {

// Nothing is read ahead on Windows (base/system/file.h), so nothing asks.
ThreadCoreTime coreTimeOfThisThread() { return {}; }

long preemptionsOfThisThread() { return 0; }

}  // namespace talvenmark
