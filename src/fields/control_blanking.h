#pragma once

#include <string>
#include <string_view>

namespace talvenmark {

// `text` with every control character (0 to 31, 127), the host's ETX padding
// among them, turned into a blank. Names and counts are typed by callers;
// left raw, an ESC or a Ctrl-A would reach every caller who reads a bulletin
// as an escape sequence or a host display code.
std::string blankControls(std::string_view text);
// The same into the text.size() characters at `clean`.
void blankControls(std::string_view text, char* clean);
// The same by the instructions of any machine, a byte at a time.
void blankControlsPortably(std::string_view text, char* clean);

}  // namespace talvenmark
