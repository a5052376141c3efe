#pragma once

#include <string>

namespace talvenmark {

// A line the host reads as a display code when it shows a bulletin: Ctrl-A
// and one capital letter, nothing else on the line.
inline std::string hostControlLine(char code) { return std::string("\x01") + code; }

inline constexpr char hostPause = 'P';        // wait for the caller to press a key
inline constexpr char hostClearScreen = 'L';  // clear the caller's screen

}  // namespace talvenmark
