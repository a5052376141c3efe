#pragma once

#include <string>
#include <string_view>

namespace talvenmark {

// A path as the operator is shown it. Paths come from quendril.key, and
// every byte that a terminal may take for a command is shown as \xHH, which
// the operator can read and the terminal takes for no command.
//
// In a line the console draws (below the frame), which shows every other
// byte as its code page 437 glyph: the C0 controls and DEL (0 to 31, 127).
std::string shownPath(std::string_view path);

// In a line of standard error, whose bytes reach the terminal as they are:
// those and the C1 controls too, a byte 0x80 to 0x9F that is not part of a
// well-formed UTF-8 character (a terminal of eight-bit controls obeys it)
// and the UTF-8 form of U+0080 to U+009F (one that decodes it obeys that),
// each of its bytes. Every other byte stays as it is, the UTF-8 of a name
// like "Müller" too.
std::string shownPathOnStandardError(std::string_view path);

}  // namespace talvenmark
