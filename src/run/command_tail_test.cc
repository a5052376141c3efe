/*
 * Checks both ways of making a CommandTail, from one text and from an argument vector, through
 * text(), words() and selects(). The cases stand in tables, and a failed row is named by its input
 * or its expected text.
 */
#include "run/command_tail.h"

#include <gtest/gtest.h>

#include <vector>

namespace talvenmark {
namespace {

TEST(CommandTail, RemovesLeadingBlanksAndUpperCasesLetters) {
  struct Case {
    std::string_view raw;
    std::string text;
  } cases[] = {
      {"", ""},
      {"    ", ""},
      {"  /1 /4 ", "/1 /4 "},
      {"hello ", "HELLO "},
      {"\t/1 ", "\t/1 "},          // a TAB is not a blank
      {"x/4  ", "X/4  "},          // trailing blanks kept
      {"\xE4\x84z", "\xE4\x84Z"},  // only a to z change
  };
  // PrintToString quotes and escapes the input, so that a TAB or a trailing blank can be seen in
  // the message.
  for (const auto& c : cases) EXPECT_EQ(CommandTail(c.raw).text(), c.text) << ::testing::PrintToString(c.raw);
}

// The row with " " and "hello" shows the two forms part: the joined text loses its leading blanks
// and gives "HELLO ", while words() still holds " ".
TEST(CommandTail, JoinsArgumentsEachFollowedByABlankAndKeepsThemAsTyped) {
  struct Case {
    std::vector<const char*> argv;
    std::string text;
    std::vector<std::string> words;
  } cases[] = {
      {{"talvenmark-stats"}, "", {}},
      {{"talvenmark-stats", "/1", "/4", "/11"}, "/1 /4 /11 ", {"/1", "/4", "/11"}},
      {{"talvenmark-stats", ""}, "", {}},
      {{"talvenmark-stats", " ", "hello"}, "HELLO ", {" ", "hello"}},
      {{"talvenmark-stats", "/1 /2"}, "/1 /2 ", {"/1 /2"}},
  };
  for (const auto& c : cases) {
    // The size counts the program name, which fromArguments skips; no null ends the vector, so
    // argc alone bounds the walk.
    const CommandTail tail = CommandTail::fromArguments(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(tail.text(), c.text) << ::testing::PrintToString(c.text);
    EXPECT_EQ(tail.words(), c.words) << ::testing::PrintToString(c.text);
  }
  // Typed as one text, the words are what stands between its blanks.
  EXPECT_EQ(CommandTail("  --Chek /1  x ").words(), (std::vector<std::string>{"--Chek", "/1", "x"}));
  EXPECT_EQ(CommandTail("   ").words(), std::vector<std::string>{});
}

// The blank keeps "/1 " from matching in "/11 " or "/10 ". What stands before a selector does not
// matter, so "X/4 " selects "/4 ".
TEST(CommandTail, FindsASelectorOnlyWithItsBlank) {
  struct Case {
    std::string_view raw;
    std::string_view selector;
    bool selected;
  } cases[] = {
      {"/1 ", "/1 ", true},   {"/1", "/1 ", false},    {"/10 ", "/1 ", false},
      {"/11 ", "/1 ", false}, {"/11 ", "/11 ", true},  {"/10 ", "/10 ", true},
      {"X/4 ", "/4 ", true},  {"/3 /1 ", "/1 ", true}, {"/2 /2 ", "/2 ", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CommandTail(c.raw).selects(c.selector), c.selected) << c.raw << " for " << c.selector;
  }
}

}  // namespace
}  // namespace talvenmark
