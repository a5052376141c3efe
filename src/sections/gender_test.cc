#include "sections/gender.h"

#include <gtest/gtest.h>

#include <string>

#include "bulletin/section_trailer.h"
#include "support/section_fixture.h"

namespace talvenmark {
namespace {

using support::Bulletins;
using support::userRecord;

// The corner stands above the uprights of the rows, and the 68 ticks after it are as long as the
// longest bar.
const std::string ruler = "          \xDA" + std::string(68, '\xC1');
const std::string title = std::string(37, ' ') + "Gender Usage Statistics";
// An empty line stands on both sides of the credit in this section.
const std::string plainTrailer = "\r\n" + std::string(sectionCredit) + "\r\n\r\n\x01P\r\n\x01L\r\n";

// The letter counts only in column 3, so a record that is to count needs two characters before it.
std::string gender(std::string_view line10) { return userRecord({{10, line10}}); }

// A row takes two lines: the count with its long label, then the short label with the bar. The
// counts are passed as text with the blank of their sign position, as in " 2".
std::string plainChart(std::string_view males, int maleBlocks, std::string_view females, int femaleBlocks) {
  return title + "\r\n\r\n" + ruler + "\r\n          \xB3" + std::string(males) + " Male Users\r\nMales     \xB3" +
         std::string(maleBlocks, '\xDB') + "\r\n          \xB3" + std::string(females) +
         " Female Users \r\nFemales   \xB3" + std::string(femaleBlocks, '\xDB') + "\r\n";
}

using GenderSectionTest = support::SectionTest;

TEST_F(GenderSectionTest, ChartsMaleAndFemaleUsers) {
  // The small "m" and the blank count nowhere, which leaves 2 males and 1 female. The greater
  // count gets the full 68 blocks and the other 68 * 1 / 2 = 34.
  Bulletins bulletins =
      runSections("/11 ", gender("  M") + gender("  M") + gender("  F") + gender("  m") + gender("   "));
  ASSERT_EQ(status_, 0);
  EXPECT_EQ(bulletins.plain,
            "                                     Gender Usage Statistics\r\n"
            "\r\n" +
                ruler + "\r\n" +
                "          \xB3 2 Male Users\r\n"
                "Males     \xB3" +
                std::string(68, '\xDB') + "\r\n" +
                "          \xB3 1 Female Users \r\n"
                "Females   \xB3" +
                std::string(34, '\xDB') + "\r\n" + plainTrailer);

  std::string maleBar, femaleBar;
  // In the ANSI copy each block has a colour code of its own, so a bar is not one code followed by
  // a run of blocks.
  for (int i = 0; i < 68; ++i) maleBar += "\x1B[1;36;40m\xDB";
  for (int i = 0; i < 34; ++i) femaleBar += "\x1B[1;36;40m\xDB";
  const std::string frame = "\x1B[1;30;40m", value = "\x1B[1;37;40m", label = "\x1B[1;33;40m";
  EXPECT_EQ(bulletins.ansi, "\x1B[1;31;40m" + title + "\r\n" + "\r\n" + frame + ruler + "\r\n" + frame +
                                "          \xB3" + value + " 2" + frame + " Male Users\r\n" + label + "Males     " +
                                frame + "\xB3" + maleBar + "\r\n" + frame + "          \xB3" + value + " 1" + frame +
                                " Female Users \r\n" + label + "Females   " + frame + "\xB3" + femaleBar + "\r\n" +
                                "\r\n" + "\x1B[1;35;40m" + std::string(sectionCredit) + "\r\n" + "\r\n" +
                                "\x01P\r\n\x01L\r\n");
}

TEST_F(GenderSectionTest, CountsOnlyCapitalMAndFInColumnThree) {
  struct Case {
    std::string line10;
    std::string males;
    std::string females;
  } cases[] = {
      {"  M", " 1", " 0"},
      {"  F", " 0", " 1"},
      {"  m", " 0", " 0"},
      {"  f", " 0", " 0"},
      {"   ", " 0", " 0"},
      {"M", " 0", " 0"},
      {"MM", " 0", " 0"},
      {"", " 0", " 0"},
      {"MMF", " 0", " 1"},
      {"  FM", " 0", " 1"},
      {"\x03\x03M\x03", " 1", " 0"},
  };
  for (const auto& c : cases) {
    Bulletins bulletins = runSections("/11 ", gender(c.line10));
    EXPECT_EQ(status_, 0) << ::testing::PrintToString(c.line10);
    // Bars are scaled to the greater count, so a single counted user already fills one; with
    // nobody counted both stay empty.
    const int maleBlocks = c.males == " 1" ? 68 : 0;
    const int femaleBlocks = c.females == " 1" ? 68 : 0;
    EXPECT_EQ(bulletins.plain, plainChart(c.males, maleBlocks, c.females, femaleBlocks) + plainTrailer)
        << ::testing::PrintToString(c.line10);
  }
}

// 68 * 1 / 3 is about 22.67 and is drawn as 23 blocks, so the length is not simply cut off.
TEST_F(GenderSectionTest, ScalesTheMaleBarToMoreFemales) {
  Bulletins bulletins = runSections("/11 ", gender("  F") + gender("  M") + gender("  F") + gender("  F"));
  EXPECT_EQ(bulletins.plain, plainChart(" 1", 23, " 3", 68) + plainTrailer);
}

TEST_F(GenderSectionTest, BothChartsInOneRunThenTheEndOfTheRun) {
  // No user has a speed or a gender: both charts are drawn empty and the run
  // still ends normally, in the colours of its end.
  Bulletins bulletins = runSections("/2 /11 ", gender("   ") + gender("  F"));
  ASSERT_EQ(status_, 0);
  EXPECT_NE(bulletins.plain.find("Modem Type Statistics"), std::string::npos);
  // The gender chart has to close the plain bulletin, so it is compared with the end of the text,
  // while the modem chart before it is only looked for by its title.
  const std::string genderPart = plainChart(" 0", 0, " 1", 68) + plainTrailer;
  // Without this, a bulletin shorter than the expected end would make the subtraction below wrap
  // around.
  ASSERT_GE(bulletins.plain.size(), genderPart.size());
  EXPECT_EQ(bulletins.plain.substr(bulletins.plain.size() - genderPart.size()), genderPart);
  EXPECT_EQ(console_.lines(), (std::vector<RecordingConsole::Line>{
                                  {9, 0, " Getting Data for Modem Usage Statistics...."},
                                  {9, 0, " Adding to Ansi and Ascii Bulletin..."},
                                  {3, 0, " Getting Users Gender Statistics..."},
                                  {3, 0, " Adding to Ansi and Ascii Bulletin..."},
                              }));
  // The window cleared in blinking light red on black, the colours then 7 on 0.
  const std::vector<RecordingConsole::Line> screen = console_.screen();
  // Skips as many lines as there are progress lines above. 28 is light red, 12, with 16 added for
  // blinking.
  EXPECT_EQ(std::vector<RecordingConsole::Line>(screen.begin() + 4, screen.begin() + 20),
            std::vector<RecordingConsole::Line>(16, {28, 0, ""}));
  EXPECT_EQ(console_.foreground(), 7);
  EXPECT_EQ(console_.background(), 0);
  EXPECT_TRUE(console_.restored());
}

}  // namespace
}  // namespace talvenmark
