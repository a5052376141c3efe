#pragma once

#include <string_view>

namespace talvenmark {

class BulletinPair;
class Console;

// The credit line under every section, the same in both bulletins.
inline constexpr std::string_view sectionCredit =
    "  Talvenmark User Statistics 1.0 - made from this board's own user base";
static_assert(sectionCredit.size() <= 77);

// What a section's trailer has of its own; each section hands the trailer
// its layout, the defaults being the usual one.
struct TrailerLayout {
  // A blank line before the credit line in the plain bulletin; the ANSI
  // bulletin always has one.
  bool plainBlankBefore = true;
  // A blank line after the credit line, in both bulletins.
  bool blankAfter = false;
  // The closing console line.
  std::string_view consoleLine = " Adding to Ansi and Ascii Bulletin...";
};

// Ends a section's part of both bulletins: blank lines, the credit line, the
// host's pause and clear-screen codes; then the closing console line, in the
// colours the section has set.
void writeSectionTrailer(BulletinPair& bulletins, Console& console, const TrailerLayout& layout);

}  // namespace talvenmark
