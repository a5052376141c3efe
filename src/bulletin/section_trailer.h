#pragma once

#include <string_view>

namespace talvenmark {

class BulletinPair;
class Console;

// The credit line under every section, the same in both bulletins.
inline constexpr std::string_view sectionCredit =
    "  Talvenmark User Statistics 1.0 - made from this board's own user base";
static_assert(sectionCredit.size() <= 77);

// Which kind of section a trailer closes; the kinds differ in their blank
// lines and in the closing console line.
enum class SectionKind { birthdays, modemTypes, topTen, gender };

// Ends a section's part of both bulletins: blank lines, the credit line, the
// host's pause and clear-screen codes; then the closing console line, in the
// colours the section has set.
void writeSectionTrailer(BulletinPair& bulletins, Console& console, SectionKind kind);

}  // namespace talvenmark
