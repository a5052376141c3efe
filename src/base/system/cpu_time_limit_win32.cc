/*
 * Lets callers on Windows make the same call without a platform check.
 */
#include "base/system/cpu_time_limit.h"

namespace talvenmark {

void lowerSoftCpuLimitBelowHard() {}

}  // namespace talvenmark
