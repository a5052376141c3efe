/*
 * Builds the box once as plain text and passes each line to the pair twice, first with colour
 * sequences, then without. Blank lines go out the same to both.
 */
#include "bulletin/bulletin_header.h"

#include <string>

#include "bulletin/bulletin_pair.h"
#include "bulletin/colour_table.h"

namespace talvenmark {

namespace {

// The box starts in column 18.
const std::string indent(17, ' ');

// 17 blanks, a corner, 42 bars and a corner: 61 characters, as wide as a text line with its two
// sides.
std::string edge(char left, char right) { return indent + left + std::string(42, '\xCD') + right; }

}  // namespace

void writeBulletinHeader(BulletinPair& bulletins) {
  const std::string top = edge('\xC9', '\xBB');
  const std::string bottom = edge('\xC8', '\xBC');
  const std::string side = "\xBA";

  bulletins.writeLine("", "");
  bulletins.writeLine("", "");
  bulletins.writeLine(std::string(ColourTable::frame) + top, top);
  for (std::string_view text : {bulletinTitle, bulletinHeaderCredit}) {
    // The frame colour is set again after the text, or the right side would take the label's
    // colour.
    bulletins.writeLine(std::string(ColourTable::frame) + indent + side + std::string(ColourTable::label) +
                            std::string(text) + std::string(ColourTable::frame) + side,
                        indent + side + std::string(text) + side);
  }
  bulletins.writeLine(std::string(ColourTable::frame) + bottom, bottom);
  bulletins.writeLine("", "");
}

}  // namespace talvenmark
