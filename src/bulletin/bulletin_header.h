#pragma once

#include <string_view>

namespace talvenmark {

class BulletinPair;

// The box at the top of both bulletins, 42 characters inside.
inline constexpr std::string_view bulletinTitle = "  Talvenmark User Statistics Version 1.0  ";
inline constexpr std::string_view bulletinHeaderCredit = "    Counted afresh from the user base     ";
static_assert(bulletinTitle.size() == 42 && bulletinHeaderCredit.size() == 42);

// Writes the seven header lines into both files of a freshly opened pair.
void writeBulletinHeader(BulletinPair& bulletins);

}  // namespace talvenmark
