#include "base/system/thread_core_time.h"

namespace talvenmark {

// Nothing is read ahead on Windows (base/system/file.h), so nothing asks.
ThreadCoreTime coreTimeOfThisThread() { return {}; }

}  // namespace talvenmark
