/*
 * Splits the help text into lines and checks them against the section table: the first and last
 * line, the width of each, one row for each section and one example with every switch.
 */
#include "run/help_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/system/process.h"
#include "run/section_table.h"

namespace talvenmark {
namespace {

std::vector<std::string> helpLines() {
  std::vector<std::string> lines;
  std::istringstream text(helpText());
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

TEST(HelpText, ListsEverySectionOfTheTableInLinesThatDoNotWrap) {
  const std::vector<std::string> lines = helpLines();
  // Ends the test when there are no lines, since front() and back() need at least one.
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines.front().starts_with("Usage: talvenmark-stats ")) << lines.front();
  EXPECT_EQ(lines.back(), "The whole manual: " + std::string(manualReference()));
  for (const std::string& line : lines) EXPECT_LT(line.size(), 80u) << line;

  std::string example = "  talvenmark-stats";
  for (const SectionSwitch& section : sectionTable) {
    example += ' ' + std::string(section.typed());
    std::string row = "  " + std::string(section.typed());
    // Two blanks of indent and the six columns of the name make 8.
    row.resize(8, ' ');
    // A count of exactly 1 fails for a missing row and for a repeated one.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), row + std::string(section.description)), 1) << row;
  }
  EXPECT_EQ(std::count(lines.begin(), lines.end(), example), 1) << example;
}

}  // namespace
}  // namespace talvenmark
