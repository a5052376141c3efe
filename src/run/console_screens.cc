/*
 * Draws the fixed screens as colour settings and writes on the Console passed in, and keeps no
 * state of its own. A colour pair holds for the writes after it, so the order of the calls decides
 * how each row looks. The frame ends by handing over to the progress window, the usage screen
 * clears and prints from the top, and the failure screen adds its lines to what is already there.
 */
#include "run/console_screens.h"

#include <string>
#include <string_view>

#include "console/console.h"
#include "run/section_table.h"

namespace talvenmark {

namespace {

constexpr std::string_view titleBanner[3] = {
    "                    Talvenmark User Statistics  Version 1.0                     ",
    "     Birthdays, modem speeds, top ten lists and genders from the user base      ",
    "   Writes an ANSI and an ASCII bulletin; run it without switches for the list   ",
};
// A title text changed to any length other than 80 does not compile, so each one covers its whole
// row.
static_assert(titleBanner[0].size() == 80 && titleBanner[1].size() == 80 && titleBanner[2].size() == 80);

constexpr std::string_view dashes = "--------------------------------------------------------------------------------";
constexpr std::string_view blanks = "                                                                                ";
static_assert(dashes.size() == 80 && blanks.size() == 80);

}  // namespace

void drawConsoleFrame(Console& console) {
  console.clearWindow();
  console.setColours(1, 7);
  console.writeFrameRow(1, titleBanner[0]);
  console.writeFrameRow(2, titleBanner[1]);
  console.setColours(12, 1);
  console.writeFrameRow(3, titleBanner[2]);
  // Not changed again below, so this is also the pair the progress window starts in.
  console.setColours(15, 7);
  console.writeFrameRow(4, dashes);
  console.writeFrameRow(21, dashes);
  console.writeFrameRow(22, blanks);
  console.writeFrameRow(23, blanks);
  // Comes after the frame rows: lines printed from here on land between the two rows of dashes and
  // leave the frame as drawn.
  console.setProgressWindow();
}

void showUsageScreen(Console& console) {
  console.clearWindow();
  console.setColours(12, 0);
  console.writeLine(" No Bulletin Specification Specified on Command Line. Please Re-Read");
  console.writeLine(" The Documentation!");
  console.writeLine("");
  console.setColours(3, 0);
  // The rows come in table order, so a section added to the table is listed here without a change.
  for (const SectionSwitch& section : sectionTable) {
    console.writeLine(std::string(section.selector) + ' ' + std::string(section.usage));
  }
  console.writeLine("");
  console.writeLine("");
  console.setColours(6, 0);
  console.writeLine("BE SURE TO PUT A SPACE AFTER EACH COMMAND LINE PARAMETER");
}

void showFailureScreen(Console& console) {
  console.setColours(20, 4);
  console.writeLine("An Unrecovable Error has Occured!  Below Could be Some of the Causes:");
  console.setColours(12, 0);
  // With the heading these seven lines take eight of the window's 16 rows.
  for (std::string_view line : {
           "* Make sure you have the paths Correct in the Quendril.key file",
           "* Your User Base may be corrupted.  Check to see if Anything looks out of ",
           "  Place.",
           "* Re-Read the Documentation to see if you have everything set up correctly",
           "* The line on standard error below names the file and the system's reason",
           "* The bulletins of the last good run were left as they were",
           "* talvenmark-stats exits with status 1, so the event scheduler can tell",
       }) {
    console.writeLine(line);
  }
}

}  // namespace talvenmark
