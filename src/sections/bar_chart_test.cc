/*
 * Draws charts into bulletin files in a temporary directory and compares the lines read back from
 * the .ANS and .ASC files. Both tests go through drawn, which writes, commits, reads and splits.
 * The first fixes the whole layout byte for byte, the second the bar lengths for several sets of
 * counts.
 */
#include "sections/bar_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "bulletin/bulletin_pair.h"
#include "support/temp_dir.h"

namespace talvenmark {
namespace {

using support::readFile;
using support::TempDir;

// Each colour sequence is 10 bytes long, which the line length checked further down relies on.
const std::string frame = "\x1B[1;30;40m";
const std::string bar = "\x1B[1;36;40m";
const std::string label = "\x1B[1;33;40m";
const std::string value = "\x1B[1;37;40m";
const std::string title = "\x1B[1;31;40m";
const std::string ruler = "          \xDA" + std::string(68, '\xC1');

struct Chart {
  std::vector<std::string> ansi;
  std::vector<std::string> plain;
};

// Splits at CR LF and drops the pair; text after the last CR LF is left out, so an unterminated
// last line would show up as a missing one.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(text.substr(at, end - at));
  }
  return lines;
}

Chart drawn(std::string_view chartTitle, const std::vector<ChartRow>& rows) {
  TempDir dir;
  {
    // The inner scope ends the pair's life after the commit and before the files are read.
    BulletinPair bulletins(dir.file("STATS"), std::cerr);
    writeBarChart(bulletins, chartTitle, rows);
    bulletins.commit();
  }
  return {linesOf(readFile(dir.file("STATS.ANS"))), linesOf(readFile(dir.file("STATS.ASC")))};
}

std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(BarChart, WritesTitleRulerAndACountAndBarLinePerRow) {
  Chart chart = drawn("  Title", {{2, " Two Things", "Twos      "}, {1, " One Thing ", "Ones      "}});
  EXPECT_EQ(chart.plain, (std::vector<std::string>{
                             "  Title",
                             "",
                             ruler,
                             "          \xB3 2 Two Things",
                             "Twos      \xB3" + std::string(68, '\xDB'),
                             "          \xB3 1 One Thing ",
                             "Ones      \xB3" + std::string(34, '\xDB'),
                         }));
  EXPECT_EQ(chart.ansi, (std::vector<std::string>{
                            title + "  Title",
                            "",
                            frame + ruler,
                            frame + "          \xB3" + value + " 2" + frame + " Two Things",
                            label + "Twos      " + frame + "\xB3" + repeated(bar + "\xDB", 68),
                            frame + "          \xB3" + value + " 1" + frame + " One Thing ",
                            label + "Ones      " + frame + "\xB3" + repeated(bar + "\xDB", 34),
                        }));
  EXPECT_EQ(ruler.size(), 79u);
  // Three colours, the 10-character label and the side make 10 + 10 + 10 + 1 = 31 bytes with the
  // two colours ahead of the side; 68 blocks of 11 bytes add 748, giving 779.
  EXPECT_EQ(chart.ansi[4].size(), 779u) << "a full bar is one line, never broken";
}

// A bar is count / largest * 68, rounded: for {1, 2, 3} that is 22.67, 45.33 and 68, so 23, 45 and
// 68 blocks. For 1 of 137 it is 0.496, so no block at all.
TEST(BarChart, ScalesEveryBarToTheLargestCountRoundingHalvesUp) {
  struct Case {
    std::vector<float> counts;
    std::vector<int> blocks;
  } cases[] = {
      {{1, 2, 3}, {23, 45, 68}}, {{3, 1}, {68, 23}},  // the largest count first
      {{1, 8}, {9, 68}},                              // 8.5 exactly
      {{1, 137}, {0, 68}},       {{5, 0, 5}, {68, 0, 68}},
      {{0, 0, 0}, {0, 0, 0}},  // nobody counted: empty bars rather than 0 / 0
  };
  for (const auto& c : cases) {
    std::vector<ChartRow> rows;
    for (float count : c.counts) rows.push_back({count, " Label", "Short     "});
    Chart chart = drawn("Title", rows);
    // Title, empty line and ruler come first, then two lines per row. The assertion stops the test
    // before a short chart is indexed out of range.
    ASSERT_EQ(chart.plain.size(), 3 + 2 * c.counts.size());
    std::vector<int> plainBlocks, ansiBlocks;
    for (std::size_t row = 0; row < c.counts.size(); ++row) {
      // Row 0 has its count line at index 3 and its bar line at 4, row 1 its bar line at 6.
      const std::string& plainBar = chart.plain[4 + 2 * row];
      const std::string& ansiBar = chart.ansi[4 + 2 * row];
      plainBlocks.push_back(static_cast<int>(std::count(plainBar.begin(), plainBar.end(), '\xDB')));
      ansiBlocks.push_back(static_cast<int>(std::count(ansiBar.begin(), ansiBar.end(), '\xDB')));
      // Rebuilding the line from the counted blocks shows that nothing else stands in it, which
      // the count alone would miss.
      EXPECT_EQ(plainBar, "Short     \xB3" + std::string(plainBlocks.back(), '\xDB'));
      EXPECT_EQ(ansiBar, label + "Short     " + frame + "\xB3" + repeated(bar + "\xDB", ansiBlocks.back()));
    }
    EXPECT_EQ(plainBlocks, c.blocks) << ::testing::PrintToString(c.counts);
    EXPECT_EQ(ansiBlocks, c.blocks) << ::testing::PrintToString(c.counts);
  }
}

}  // namespace
}  // namespace talvenmark
