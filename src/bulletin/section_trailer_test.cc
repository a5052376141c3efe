/*
 * Writes one trailer per layout into a fresh pair of bulletins and compares both files byte for
 * byte, along with the line recorded on the console. Each case changes at most one field of the
 * default layout, so a difference points to that field.
 */
#include "bulletin/section_trailer.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "bulletin/bulletin_pair.h"
#include "support/recording_console.h"
#include "support/temp_dir.h"

namespace talvenmark {
namespace {

using support::readFile;
using support::TempDir;

TEST(SectionTrailer, EndsASectionInTheLayoutItHands) {
  const std::string credit(sectionCredit);
  const std::string ansiCredit = "\x1B[1;35;40m" + credit;
  // Pause comes before clear screen. A hex escape takes in every hex digit that follows; P and L
  // are none, so each \x01 ends where it should.
  const std::string hostCodes = "\x01P\r\n\x01L\r\n";
  struct Case {
    std::string_view what;
    TrailerLayout layout;
    std::string ansi;
    std::string plain;
    std::string consoleLine;
  } cases[] = {
      {"the usual",
       {},
       "\r\n" + ansiCredit + "\r\n" + hostCodes,
       "\r\n" + credit + "\r\n" + hostCodes,
       " Adding to Ansi and Ascii Bulletin..."},
      {"straight into the plain credit",
       {.plainBlankBefore = false},
       "\r\n" + ansiCredit + "\r\n" + hostCodes,
       credit + "\r\n" + hostCodes,
       " Adding to Ansi and Ascii Bulletin..."},
      {"a blank after the credit",
       {.blankAfter = true},
       "\r\n" + ansiCredit + "\r\n\r\n" + hostCodes,
       "\r\n" + credit + "\r\n\r\n" + hostCodes,
       " Adding to Ansi and Ascii Bulletin..."},
      {"its own console line",
       {.consoleLine = " Making Ansi and Ascii Bulletin...."},
       "\r\n" + ansiCredit + "\r\n" + hostCodes,
       "\r\n" + credit + "\r\n" + hostCodes,
       " Making Ansi and Ascii Bulletin...."},
  };
  for (const auto& c : cases) {
    TempDir dir;
    RecordingConsole console;
    // Set before the call, so that the recorded 9 and 0 show the trailer keeps the section's
    // colours.
    console.setColours(9, 0);
    {
      BulletinPair bulletins(dir.file("STATS"), std::cerr);
      writeSectionTrailer(bulletins, console, c.layout);
      // The files are read only after this commit and the end of the block, when the pair is gone.
      bulletins.commit();
    }
    EXPECT_EQ(readFile(dir.file("STATS.ANS")), c.ansi) << c.what;
    EXPECT_EQ(readFile(dir.file("STATS.ASC")), c.plain) << c.what;
    EXPECT_EQ(console.lines(), (std::vector<RecordingConsole::Line>{{9, 0, c.consoleLine}})) << c.what;
  }
}

}  // namespace
}  // namespace talvenmark
