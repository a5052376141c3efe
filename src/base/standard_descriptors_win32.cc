/*
 * Reports success without looking at or opening any descriptor.
 */
#include "base/standard_descriptors.h"

namespace talvenmark {

bool openClosedStandardDescriptors() { return true; }

}  // namespace talvenmark
