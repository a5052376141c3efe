/*
 * Checks on literal lines how columns are cut from a record line and how control bytes in a name
 * become spaces.
 */
#include "userbase/user_record.h"

#include <gtest/gtest.h>

#include <string>

namespace talvenmark {
namespace {

TEST(UserRecord, CopiesTheNameWithControlsBlanked) {
  using namespace std::string_literals;
  // Names cut to 25 characters take the 16-at-a-time path where SSE2 is there, the shorter ones
  // the byte table.
  struct Case {
    std::string line;
    std::string name;
  } cases[] = {
      {"JOHN DOE" + std::string(17, '\x03') + "trailing", "JOHN DOE" + std::string(17, ' ')},
      {"JOHN DOE", "JOHN DOE"},
      {"", ""},
      {"A\x1B[2JB\x01PC\x7F"
       "D",
       "A [2JB PC D"},
      {"\t\x8E\xFF"
       "ok",
       " \x8E\xFF"
       "ok"},
      {std::string(30, 'n'), std::string(25, 'n')},
  };
  for (const auto& c : cases) EXPECT_EQ(copyUserName(c.line), c.name) << ::testing::PrintToString(c.line);
}

TEST(UserRecord, TakesFieldsThatReachPastTheLineAsFarAsTheyGo) {
  // 15 characters: logons fill columns 1 to 5, minutes 11 to 15, and posts would start at 31.
  const std::string line7 = "12\x03\x03\x03     345  ";
  EXPECT_EQ(fieldText(line7, logonsField), "12\x03\x03\x03");
  EXPECT_EQ(fieldText(line7, minutesField), "345  ");
  EXPECT_EQ(fieldText(line7, postsField), "");
  EXPECT_EQ(fieldText("12", genderField), "");
  EXPECT_EQ(fieldText("  M", genderField), "M");
  EXPECT_EQ(fieldText(std::string(20, ' ') + "03/15/70xx", birthDateField), "03/15/70");
  // 24 characters leave four of the eight columns from 21.
  EXPECT_EQ(fieldText(std::string(20, ' ') + "03/1", birthDateField), "03/1");
}

}  // namespace
}  // namespace talvenmark
