/*
 * Sends a section's closing lines to the two bulletins as pairs, writing to one alone only where
 * their blank lines may differ.
 */
#include "bulletin/section_trailer.h"

#include <string>

#include "bulletin/bulletin_pair.h"
#include "bulletin/colour_table.h"
#include "bulletin/host_control_line.h"
#include "console/console.h"

namespace talvenmark {

void writeSectionTrailer(BulletinPair& bulletins, Console& console, const TrailerLayout& layout) {
  bulletins.ansi().writeLine("");
  if (layout.plainBlankBefore) bulletins.plain().writeLine("");
  // Only the ANSI text gets the colour prefix; the plain bulletin takes the bare credit.
  bulletins.writeLine(std::string(ColourTable::credit) + std::string(sectionCredit), sectionCredit);
  if (layout.blankAfter) bulletins.writeLine("", "");
  bulletins.writeLine(hostControlLine(hostPause), hostControlLine(hostPause));
  bulletins.writeLine(hostControlLine(hostClearScreen), hostControlLine(hostClearScreen));
  console.writeLine(layout.consoleLine);
}

}  // namespace talvenmark
