#include "bulletin/section_trailer.h"

#include <string>

#include "bulletin/bulletin_pair.h"
#include "bulletin/colour_table.h"
#include "bulletin/host_control_line.h"
#include "console/console.h"

namespace talvenmark {

namespace {

struct TrailerLayout {
  int ansiBlanksBefore;
  int plainBlanksBefore;
  bool blankAfter;
  std::string_view consoleLine;
};

// The chart of the modem section runs straight into the credit line of the
// plain bulletin; only the gender section has a blank line after the credit.
TrailerLayout layoutOf(SectionKind kind) {
  switch (kind) {
    case SectionKind::birthdays:
      return {1, 1, false, " Making Ansi and Ascii Bulletin...."};
    case SectionKind::modemTypes:
      return {1, 0, false, " Adding to Ansi and Ascii Bulletin..."};
    case SectionKind::topTen:
      return {1, 1, false, " Adding to Ansi and Ascii Bulletin..."};
    case SectionKind::gender:
      break;
  }
  return {1, 1, true, " Adding to Ansi and Ascii Bulletin..."};
}

}  // namespace

void writeSectionTrailer(BulletinPair& bulletins, Console& console, SectionKind kind) {
  const TrailerLayout layout = layoutOf(kind);
  for (int i = 0; i < layout.ansiBlanksBefore; ++i) bulletins.ansi().writeLine("");
  for (int i = 0; i < layout.plainBlanksBefore; ++i) bulletins.plain().writeLine("");
  bulletins.writeLine(std::string(ColourTable::credit) + std::string(sectionCredit), sectionCredit);
  if (layout.blankAfter) bulletins.writeLine("", "");
  bulletins.writeLine(hostControlLine(hostPause), hostControlLine(hostPause));
  bulletins.writeLine(hostControlLine(hostClearScreen), hostControlLine(hostClearScreen));
  console.writeLine(layout.consoleLine);
}

}  // namespace talvenmark
