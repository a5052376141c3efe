/*
 * Returns a view of a literal, valid for the whole run.
 */
#include "base/system/manual_reference.h"

namespace talvenmark {

std::string_view manualReference() { return "man talvenmark-stats"; }

}  // namespace talvenmark
