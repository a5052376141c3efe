#pragma once

#include <string>
#include <vector>

#include "base/system/date.h"

namespace talvenmark::support {

// Names as a caller might type them to reach other callers' terminals or
// the host through the bulletins: escape sequences that clear the screen,
// move the cursor over the frame, reset the terminal, retitle its window or
// switch screens; the host's own Ctrl-A display codes; BEL, backspace, a lone
// LF and DEL. A hex escape that a letter of A to F follows ends its
// literal, so that the letter is not read as one more digit of it.
// NOLINTBEGIN(bugprone-suspicious-missing-comma)
inline const std::vector<std::string> hostileNames = {
    "\x1B[2J\x1B[1;1HOWNED\x1B"
    "c",
    "\x01L\x01PCLEAR\x01"
    "B\x01L",
    "BELL\x07\x07 BACK\x08\x08SPACE",
    "LONE\nLF\x7F"
    "DEL",
    "\x1B]0;TITLE\x07\x1B[?1049h",
};
// NOLINTEND(bugprone-suspicious-missing-comma)

// A user base of one user per hostile name, each born today so the birthday
// section lists them too, and every count field the top-ten lists show
// holding control characters of its own behind its digits.
std::string hostileUserBase(const Date& today);

}  // namespace talvenmark::support
