#pragma once

#include <string_view>

namespace talvenmark {

// The colour sequences of the ANSI bulletin: bold foreground on black, ten
// bytes each. The bulletin never resets them, so a colour holds across line
// ends until the next sequence.
struct ColourTable {
  static constexpr std::string_view frame = "\x1B[1;30;40m";   // dark grey
  static constexpr std::string_view bar = "\x1B[1;36;40m";     // bright cyan
  static constexpr std::string_view label = "\x1B[1;33;40m";   // yellow
  static constexpr std::string_view value = "\x1B[1;37;40m";   // bright white
  static constexpr std::string_view title = "\x1B[1;31;40m";   // bright red
  static constexpr std::string_view credit = "\x1B[1;35;40m";  // bright magenta
};

// Bright green, written only by the top-ten lists before their titles.
inline constexpr std::string_view colourTopTen = "\x1B[1;32;40m";

}  // namespace talvenmark
