#pragma once

#include <string>
#include <string_view>

namespace talvenmark {

// A path as the operator is shown it, on standard error or below the frame.
// Paths come from quendril.key and the line reaches a terminal: a control
// byte in one (0 to 31, 127) is shown as \xHH, which the operator can read
// and the terminal takes for no command. Every other byte stays as it is.
std::string shownPath(std::string_view path);

}  // namespace talvenmark
