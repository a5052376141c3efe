#pragma once

#include <string>
#include <string_view>

namespace talvenmark {

// What the PC screen shows for a code page 437 byte, as a Unicode code point.
// Bytes 1 to 31 and 127 are their screen glyphs (smileys, card suits, arrows,
// the house), never control characters: a user name with a stray Ctrl code
// must not move the cursor or ring the bell on the operator's terminal. Byte 0
// has no glyph on the PC screen and shows as a blank; byte 255 is the PC's
// other blank, a no-break space.
char32_t codePage437Glyph(unsigned char byte);

// The UTF-8 text a terminal needs to show `bytes` the way the PC screen did,
// one glyph per byte.
std::string codePage437ToUtf8(std::string_view bytes);

}  // namespace talvenmark
