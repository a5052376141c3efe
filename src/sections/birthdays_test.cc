/*
 * Runs the birthday section over small made-up user bases and compares both bulletins, the
 * coloured and the plain one, byte for byte. Each test builds records with padded, born and
 * record, hands them with a fixed date to run, then sets the returned texts against the shared
 * title and trailer constants with the expected lines between them. The exit status and the
 * recorded console output are checked after run, since they describe the run just made. Fixed
 * dates keep the ages independent of the clock.
 */
#include "sections/birthdays.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/system/date.h"
#include "bulletin/section_trailer.h"
#include "support/screens.h"
#include "support/section_fixture.h"

namespace talvenmark {
namespace {

using support::Bulletins;
using support::readFile;
using support::SectionTest;
using support::userRecord;
using support::writeFile;

constexpr std::string_view etx = "\x03";

// One user record: line 1 as given, line 6 with the birth date in columns
// 21 to 28, the other lines filler.
std::string record(std::string_view line1, std::string_view line6) { return userRecord({{1, line1}, {6, line6}}); }

// Fills a name up to 25 characters with the \x03 byte, which the expected bulletins show as
// blanks; a longer name would pass unchanged.
std::string padded(std::string_view name) {
  std::string line(name);
  while (line.size() < 25) line += etx;
  return line;
}

std::string born(std::string_view date) { return "14400 V.32bis" + std::string(7, '\x03') + std::string(date); }

// Runs "/1 " on a board with `userBase` on `today`.
class BirthdaySectionTest : public SectionTest {
 protected:
  Bulletins run(const std::string& userBase, Date today) { return runSections("/1 ", userBase, today); }
};

// Spelled out apart from the plain title because the two indents differ: removing the colour codes
// from one would not give the other.
const std::string ansiTitle =
    "\x1B[1;31;40m                   Talvenmark Users With BirthDays Today\r\n"
    "\x1B[1;30;40m=============================================================================\r\n"
    "\r\n";
const std::string plainTitle =
    "                  Talvenmark Users With BirthDays Today\r\n"
    "=============================================================================\r\n"
    "\r\n";
const std::string ansiTrailer = "\r\n\x1B[1;35;40m" + std::string(sectionCredit) + "\r\n\x01P\r\n\x01L\r\n";
const std::string plainTrailer = "\r\n" + std::string(sectionCredit) + "\r\n\x01P\r\n\x01L\r\n";

TEST_F(BirthdaySectionTest, WritesTheNoticeWhenNobodyMatches) {
  for (const std::string& userBase : {record(padded("ANNA"), born("03/16/70")),
                                      record(padded("ANNA"), "") + record(padded("OLLI"), born("03/14/70"))}) {
    Bulletins bulletins = run(userBase, {2026, 3, 15});
    EXPECT_EQ(status_, 0);
    EXPECT_EQ(bulletins.ansi,
              ansiTitle + "\x1B[1;31;40m                    No Users have birthdays today\r\n" + ansiTrailer);
    EXPECT_EQ(bulletins.plain, plainTitle + "                  No Users have birthdays today\r\n" + plainTrailer);
  }
}

TEST_F(BirthdaySectionTest, ListsTheUsersBornTodayInFileOrderWithTheirAges) {
  // The plain section of a ten-letter name padded to 25 characters, aged 24,
  // byte for byte; then a user born this year and one born last century.
  Bulletins bulletins =
      run(record(padded("TENLETTERS"), born("12/22/02")) + record(padded("NOT TODAY"), born("12/23/02")) +
              record(padded("BABY"), born("12/22/26")) + record("SHORT", born("12.22-70")),
          {2026, 12, 22});
  // Two blanks precede each age: one ends " is ", the other begins the number's text. SHORT is not
  // padded, so " is " follows the name at once.
  const std::string lines[] = {
      "                   TENLETTERS                is  24 Years Old!",
      "                   BABY                      is  0 Years Old!",
      "                   SHORT is  56 Years Old!",
  };
  // 19 of indent, 25 of name, 4 for " is ", 3 for " 24" and 11 for " Years Old!" make 62.
  EXPECT_EQ(lines[0].size(), 62u);
  EXPECT_EQ(bulletins.plain, plainTitle + lines[0] + "\r\n" + lines[1] + "\r\n" + lines[2] + "\r\n" + plainTrailer);
  EXPECT_EQ(bulletins.ansi, ansiTitle + "\x1B[1;37;40m" + lines[0] + "\r\n\x1B[1;37;40m" + lines[1] +
                                "\r\n\x1B[1;37;40m" + lines[2] + "\r\n" + ansiTrailer);
}

// The year comes from the last two characters of the date. For "03/15" that is "15", hence 2015
// and age 11 in 2026; "27" is above 26, hence 1927 and age 99.
TEST_F(BirthdaySectionTest, MatchesOnlyAFullMonthAndDay) {
  struct Case {
    std::string what;
    std::string line1;
    std::string line6;
    Date today;
    std::string line;  // empty: no match
  } cases[] = {
      {"leap day on a leap day", "LEAP", born("02/29/84"), {2028, 2, 29}, "                   LEAP is  44 Years Old!"},
      {"leap day on March 1", "LEAP", born("02/29/84"), {2027, 3, 1}, ""},
      {"leap day on February 28", "LEAP", born("02/29/84"), {2027, 2, 28}, ""},
      {"separators not looked at",
       "DOTS",
       born("03.15.70"),
       {2026, 3, 15},
       "                   DOTS is  56 Years Old!"},
      {"line 6 too short for the day", "CUT", born("03/1"), {2026, 3, 1}, ""},
      {"line 6 just long enough", "CUT", born("03/15"), {2026, 3, 15}, "                   CUT is  11 Years Old!"},
      {"empty line 1", "", born("03/15/70"), {2026, 3, 15}, "                    is  56 Years Old!"},
      {"born in 2000", "Y2K", born("03/15/00"), {2026, 3, 15}, "                   Y2K is  26 Years Old!"},
      {"99 years old", "OLD", born("03/15/27"), {2026, 3, 15}, "                   OLD is  99 Years Old!"},
  };
  for (const auto& c : cases) {
    Bulletins bulletins = run(record(c.line1, c.line6), c.today);
    // An empty name still gives a line with " is " and the age, so an empty expectation can only
    // mean the notice.
    std::string expected = c.line.empty() ? "                  No Users have birthdays today" : c.line;
    EXPECT_EQ(bulletins.plain, plainTitle + expected + "\r\n" + plainTrailer) << c.what;
  }
}

TEST_F(BirthdaySectionTest, UserBaseCutShortFailsAndKeepsThePreviousBulletins) {
  writeFile("STATS.ASC", "yesterday");
  std::string cut = record("SECOND", born("12/22/70"));
  cut = cut.substr(0, cut.find("line 7"));
  run(record("FIRST", born("12/22/80")) + cut, {2026, 12, 22});
  EXPECT_EQ(status_, 1);
  EXPECT_EQ(readFile("STATS.ASC"), "yesterday");
  EXPECT_FALSE(std::filesystem::exists("STATS.ANS"));
  const std::vector<std::string> lines = console_.lineTexts();
  // Stops the test here if a line is lacking, as lines[1] below would otherwise be read out of
  // range.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], " Getting Users That Have Birthdays Today....");
  EXPECT_EQ(lines[1], support::failureScreenLines[0]);
}

TEST_F(BirthdaySectionTest, PrintsItsProgressLinesInLightMagenta) {
  run(record(padded("ANNA"), born("03/16/70")), {2026, 12, 22});
  EXPECT_EQ(console_.lines(), (std::vector<RecordingConsole::Line>{
                                  {13, 0, " Getting Users That Have Birthdays Today...."},
                                  {13, 0, " Making Ansi and Ascii Bulletin...."},
                              }));
  EXPECT_TRUE(console_.restored());
  EXPECT_EQ(console_.foreground(), 13) << "the colours of the last section stay";
}

}  // namespace
}  // namespace talvenmark
