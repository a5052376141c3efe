#include "base/thread_core_time.h"

namespace talvenmark {

// Nothing is read ahead on Windows (base/read_at.h), so nothing asks.
ThreadCoreTime coreTimeOfThisThread() { return {}; }

}  // namespace talvenmark
