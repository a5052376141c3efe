#include "base/system/manual_reference.h"

namespace talvenmark {

// Windows has no man; the zip's manual is a text any editor opens.
std::string_view manualReference() { return "talvenmark-stats.txt"; }

}  // namespace talvenmark
