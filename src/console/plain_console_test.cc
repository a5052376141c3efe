/*
 * Drives a PlainConsole through a whole run, from banner to closing line, and compares everything
 * it wrote to a string stream.
 */
#include "console/plain_console.h"

#include <gtest/gtest.h>

#include <sstream>

namespace talvenmark {
namespace {

TEST(PlainConsole, PrintsOnlyTheWindowLinesAndTheClosingOneInUtf8) {
  std::ostringstream out;
  PlainConsole console(out);
  console.clearWindow();
  console.setColours(1, 7);
  console.writeFrameRow(1, "banner");
  console.setProgressWindow();
  console.setColours(20, 4);
  console.writeLine("a line in blinking red on red");
  console.writeLine("");
  // The ESC byte must come out as its arrow glyph, leaving "[2J" as harmless text rather than a
  // screen clear.
  console.writeLine("\xC9\xCD\xBB \x01\x1B[2J");
  // Longer than the 80 columns of the screen, yet expected back as one unbroken line.
  console.writeLine(std::string(100, 'x'));
  console.clearWindow();
  console.restore();
  // In full, however long: a log has no width to keep to.
  const std::string closing = "talvenmark-stats: wrote " + std::string(90, 'd') + "/STATS.ANS and STATS.ASC";
  console.writeBelowFrame(closing);
  EXPECT_EQ(out.str(),
            "a line in blinking red on red\n"
            "\n"
            "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 \xE2\x98\xBA\xE2\x86\x90[2J\n" +
                std::string(100, 'x') + "\n" + closing + "\n");
}

}  // namespace
}  // namespace talvenmark
