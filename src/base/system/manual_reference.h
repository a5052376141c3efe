#pragma once

#include <string_view>

namespace talvenmark {

// What the help screen tells the operator to open for the whole manual: the
// manual page where the program is installed with one, the plain text that
// the Windows zip puts beside the program.
std::string_view manualReference();

}  // namespace talvenmark
