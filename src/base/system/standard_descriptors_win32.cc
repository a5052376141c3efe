/*
 * Opens nothing and reports success at once.
 */
#include "base/system/standard_descriptors.h"

namespace talvenmark {

bool openClosedStandardDescriptors() { return true; }

}  // namespace talvenmark
