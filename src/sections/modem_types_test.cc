/*
 * Pins down the modem section at two depths. The first test gives single lines straight to
 * addSpeedTexts and compares the seven class counts; the others run the whole section on made-up
 * user records through the fixture's runSections and compare the bulletins byte for byte, or the
 * console lines. The expected text is built from the constants and helpers between them, which
 * repeat the labels because the section keeps its own in an unnamed namespace.
 */
#include "sections/modem_types.h"

#include <gtest/gtest.h>

#include <string>

#include "bulletin/section_trailer.h"
#include "support/section_fixture.h"

namespace talvenmark {
namespace {

using support::SectionTest;
using support::userRecord;

// The line holding all eleven texts gives {3, 1, 1, 1, 1, 1, 3}: 300, 1200 and 2400 share the
// first class, and 21600, 24000 and 28800 the last. The cases of 59 and 60 blanks before a text
// make lines of 63 and 64 characters, on either side of the length where addSpeedTexts changes
// from its bit mask to its character loop. Literals are split after \x03 because a digit following
// it would be read as part of the escape.
TEST(SpeedTexts, CountOnlyWholeNumbersEachTextOncePerLine) {
  struct Case {
    std::string line6;
    ModemCounts counts;
  } cases[] = {
      {"2400", {1, 0, 0, 0, 0, 0, 0}},
      {"9600", {0, 1, 0, 0, 0, 0, 0}},
      {"14400 V.32bis\x03\x03\x03\x03\x03\x03\x03"
       "03/15/70",
       {0, 0, 0, 1, 0, 0, 0}},
      {"12000", {0, 0, 1, 0, 0, 0, 0}},  // no "1200" in it
      {"24000", {0, 0, 0, 0, 0, 0, 1}},  // no "2400" in it
      {"31200", {0, 0, 0, 0, 0, 0, 0}},
      {"38400 57600 33600", {0, 0, 0, 0, 0, 0, 0}},
      {"300 2400", {2, 0, 0, 0, 0, 0, 0}},   // two texts of one row
      {"2400/2400", {1, 0, 0, 0, 0, 0, 0}},  // one text adds once
      {"12000 or 1200", {1, 0, 1, 0, 0, 0, 0}},
      {"V1200X", {1, 0, 0, 0, 0, 0, 0}},  // letters do not join a number
      {"\x03"
       "28800\x03",
       {0, 0, 0, 0, 0, 0, 1}},
      {"16800 19200 21600", {0, 0, 0, 0, 1, 1, 1}},
      {"300 1200 2400 9600 12000 14400 16800 19200 21600 24000 28800", {3, 1, 1, 1, 1, 1, 3}},
      {"", {0, 0, 0, 0, 0, 0, 0}},
      // Lines of 63 characters and more, a text at their very end.
      {std::string(59, ' ') + "2400", {1, 0, 0, 0, 0, 0, 0}},
      {std::string(60, '7') + "9600", {0, 0, 0, 0, 0, 0, 0}},
      {std::string(60, ' ') + "9600", {0, 1, 0, 0, 0, 0, 0}},
      {std::string(70, 'x') + " 14400 1200", {1, 0, 0, 1, 0, 0, 0}},
      {std::string(65, '1') + " 19200", {0, 0, 0, 0, 0, 1, 0}},
  };
  for (const auto& c : cases) {
    // Zeroed for every case, since addSpeedTexts adds to what the counts already hold.
    ModemCounts counts{};
    addSpeedTexts(c.line6, counts);
    EXPECT_EQ(counts, c.counts) << ::testing::PrintToString(std::string(c.line6));
  }
}

// Ten blanks put the corner in the column where each row has its \xB3, and the 68 characters after
// it span the longest bar expected below.
const std::string ruler = "          \xDA" + std::string(68, '\xC1');
const std::string title = std::string(37, ' ') + "Modem Type Statistics";
const std::string plainTrailer = std::string(sectionCredit) + "\r\n\x01P\r\n\x01L\r\n";

std::string connection(std::string_view line6) { return userRecord({{6, line6}}); }

// The plain chart without its trailer. Each of `counts` brings its own leading blank, the sign
// position, as in " 0"; `blocks` gives the length of each bar in characters.
std::string plainChart(const std::string (&counts)[7], const int (&blocks)[7]) {
  const char* longLabels[] = {" 2400 Baud or Less", " 9600 Baud ", " 12000 Baud",           " 14400 Baud",
                              " 16800 Baud",        " 19200 Baud", " 21600 Baud or Greater"};
  const char* shortLabels[] = {"2400 or < ", "9600 baud ", "12000 Baud", "14400 Baud",
                               "16800 Baud", "19200 Baud", "21600 or >"};
  std::string text = title + "\r\n\r\n" + ruler + "\r\n";
  for (int row = 0; row < 7; ++row) {
    // A class takes two lines, the count with the long label and then the short label with the
    // bar. Every short label is ten characters wide, so \xB3 stands in column 11 on both.
    text += "          \xB3" + counts[row] + longLabels[row] + "\r\n";
    text += shortLabels[row] + std::string("\xB3") + std::string(blocks[row], '\xDB') + "\r\n";
  }
  return text;
}

using ModemSectionTest = SectionTest;

// One user in each of three classes makes three equal counts of 1, so all three bars have the full
// 68 characters, and the classes without users keep their rows with no bar.
TEST_F(ModemSectionTest, ChartsTheSpeedClassesOfTheUsers) {
  support::Bulletins bulletins = runSections("/2 ", connection("2400") + connection("12000") + connection("14400"));
  ASSERT_EQ(status_, 0);
  EXPECT_EQ(bulletins.plain,
            "                                     Modem Type Statistics\r\n"
            "\r\n" +
                ruler + "\r\n" +
                "          \xB3 1 2400 Baud or Less\r\n"
                "2400 or < \xB3" +
                std::string(68, '\xDB') + "\r\n" +
                "          \xB3 0 9600 Baud \r\n"
                "9600 baud \xB3\r\n"
                "          \xB3 1 12000 Baud\r\n"
                "12000 Baud\xB3" +
                std::string(68, '\xDB') + "\r\n" +
                "          \xB3 1 14400 Baud\r\n"
                "14400 Baud\xB3" +
                std::string(68, '\xDB') + "\r\n" +
                "          \xB3 0 16800 Baud\r\n"
                "16800 Baud\xB3\r\n"
                "          \xB3 0 19200 Baud\r\n"
                "19200 Baud\xB3\r\n"
                "          \xB3 0 21600 Baud or Greater\r\n"
                "21600 or >\xB3\r\n" +
                plainTrailer);

  // The ANSI copy: its title and first row, and an empty line before the credit.
  std::string colouredBar;
  // The colour sequence is repeated before every character of the bar, not written once for the
  // whole bar.
  for (int i = 0; i < 68; ++i) colouredBar += "\x1B[1;36;40m\xDB";
  const std::string ansiStart = "\x1B[1;31;40m" + title + "\r\n\r\n\x1B[1;30;40m" + ruler +
                                "\r\n\x1B[1;30;40m          \xB3\x1B[1;37;40m 1\x1B[1;30;40m 2400 Baud or Less\r\n"
                                "\x1B[1;33;40m2400 or < \x1B[1;30;40m\xB3" +
                                colouredBar + "\r\n";
  EXPECT_EQ(bulletins.ansi.substr(0, ansiStart.size()), ansiStart);
  const std::string ansiEnd =
      "21600 or >\x1B[1;30;40m\xB3\r\n\r\n\x1B[1;35;40m" + std::string(sectionCredit) + "\r\n\x01P\r\n\x01L\r\n";
  // Checked first because a shorter bulletin would make the subtraction below wrap round, and
  // substr would throw instead of giving a readable failure.
  ASSERT_GE(bulletins.ansi.size(), ansiEnd.size());
  EXPECT_EQ(bulletins.ansi.substr(bulletins.ansi.size() - ansiEnd.size()), ansiEnd);
}

// In the first user base "telnet" has no digits and "38400" is a whole number that belongs to no
// class; in the second the only user's line is empty. All seven rows must still be printed, with
// status 0.
TEST_F(ModemSectionTest, WithoutASingleSpeedTheChartIsEmptyAndTheRunGoesOn) {
  const std::string zeros[] = {" 0", " 0", " 0", " 0", " 0", " 0", " 0"};
  const int noBlocks[] = {0, 0, 0, 0, 0, 0, 0};
  for (const std::string& userBase : {connection("telnet") + connection("38400"), connection("")}) {
    support::Bulletins bulletins = runSections("/2 ", userBase);
    EXPECT_EQ(status_, 0);
    EXPECT_EQ(bulletins.plain, plainChart(zeros, noBlocks) + plainTrailer);
  }
}

TEST_F(ModemSectionTest, PrintsItsProgressLinesInLightBlue) {
  // The complete list of console lines is compared, so an additional line, another order or a
  // changed colour fails too.
  runSections("/2 ", connection("9600"));
  EXPECT_EQ(console_.lines(), (std::vector<RecordingConsole::Line>{
                                  {9, 0, " Getting Data for Modem Usage Statistics...."},
                                  {9, 0, " Adding to Ansi and Ascii Bulletin..."},
                              }));
}

}  // namespace
}  // namespace talvenmark
