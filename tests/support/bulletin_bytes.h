#pragma once

#include <string>
#include <string_view>

#include "bulletin/colour_table.h"

namespace talvenmark::support {

inline bool startsWithColourSequence(std::string_view text) {
  for (std::string_view sequence : {ColourTable::frame, ColourTable::bar, ColourTable::label, ColourTable::value,
                                    ColourTable::title, ColourTable::credit, colourTopTen}) {
    if (text.starts_with(sequence)) return true;
  }
  return false;
}

inline bool isControl(char c) {
  auto code = static_cast<unsigned char>(c);
  return code < 32 || code == 127;
}

// The first control character of a text for the console, described, or an
// empty text if there is none.
inline std::string strayControlInText(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (isControl(text[i]))
      return "byte " + std::to_string(static_cast<unsigned char>(text[i])) + " at " + std::to_string(i);
  }
  return "";
}

// A bulletin holds lines ended by CR LF, and no control character but the
// program's own: in the ANSI bulletin its colour sequences, in both the
// host's pause and clear-screen lines. Returns the first thing that breaks
// this, described, or an empty text.
inline std::string strayControlInBulletin(std::string_view bulletin, bool ansi) {
  std::size_t lineStart = 0;
  while (lineStart < bulletin.size()) {
    std::size_t end = bulletin.find("\r\n", lineStart);
    if (end == std::string_view::npos) return "a last line without CR LF at " + std::to_string(lineStart);
    std::string_view line = bulletin.substr(lineStart, end - lineStart);
    if (line != "\x01P" && line != "\x01L") {
      for (std::size_t i = 0; i < line.size(); ++i) {
        if (ansi && startsWithColourSequence(line.substr(i))) {
          i += ColourTable::frame.size() - 1;
        } else if (isControl(line[i])) {
          return "byte " + std::to_string(static_cast<unsigned char>(line[i])) + " at " + std::to_string(lineStart + i);
        }
      }
    }
    lineStart = end + 2;
  }
  return "";
}

}  // namespace talvenmark::support
