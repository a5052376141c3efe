/*
 * Checks the exact wording, order and absence of the warnings, with tables of inputs run through
 * bulletinBaseWarning and commandLineWarnings. The cases that expect nothing matter as much as the
 * others, since they hold the near misses. Whole texts are compared, so a change of wording in the
 * code has to be made here too.
 */
#include "run/run_warnings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "run/command_tail.h"
#include "support/sections.h"
#include "support/temp_dir.h"

namespace talvenmark {
namespace {

using support::TempDir;

// The first five are near misses: an extension cut short, one too long, one without its dot, and a
// blank in front instead of behind. ".Ans" is exactly as long as the extension, the shortest base
// that can match. The bases are relative, so those expecting nothing need no directory of that
// name where the test runs.
TEST(RunWarnings, BulletinBaseTheHostNeverShows) {
  struct Case {
    std::string base;
    std::optional<std::string> warning;
  } cases[] = {
      {"text/STATS", std::nullopt},
      {"STATS.AN", std::nullopt},
      {"text/STATS.ANSI", std::nullopt},
      {"text/ANS", std::nullopt},
      {" text/STATS", std::nullopt},
      {"text/STATS ",
       "line 6 of quendril.key ends in a blank: the bulletins are \"text/STATS .ANS\" and \"text/STATS .ASC\""},
      {"text/STATS\t",
       "line 6 of quendril.key ends in a tab: the bulletins are \"text/STATS\\x09.ANS\" and \"text/STATS\\x09.ASC\""},
      {"text/STATS.ANS",
       "line 6 of quendril.key ends in .ANS: the bulletins are \"text/STATS.ANS.ANS\" and \"text/STATS.ANS.ASC\""},
      {"stats.asc", "line 6 of quendril.key ends in .asc: the bulletins are \"stats.asc.ANS\" and \"stats.asc.ASC\""},
      {".Ans", "line 6 of quendril.key ends in .Ans: the bulletins are \".Ans.ANS\" and \".Ans.ASC\""},
  };
  for (const auto& c : cases) EXPECT_EQ(bulletinBaseWarning(c.base), c.warning) << ::testing::PrintToString(c.base);
}

TEST(RunWarnings, BulletinBaseThatNamesADirectory) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("text"));
  // Bases such as "text" are looked up from the current directory, so the directory made above is
  // found only from here. Being declared after `dir`, this is destroyed before it.
  const support::ScopedCurrentDirectory here(dir.path());
  struct Case {
    std::string base;
    std::optional<std::string> warning;
  } cases[] = {
      {"", "line 6 of quendril.key is empty: the bulletins are \".ANS\" and \".ASC\""},
      {"text/", "line 6 of quendril.key ends in /: the bulletins are \"text/.ANS\" and \"text/.ASC\""},
      {".", "line 6 of quendril.key names the directory \".\": the bulletins are \"..ANS\" and \"..ASC\""},
      {"..", "line 6 of quendril.key names the directory \"..\": the bulletins are \"...ANS\" and \"...ASC\""},
      {"text/..",
       "line 6 of quendril.key names the directory \"text/..\": the bulletins are \"text/...ANS\" and "
       "\"text/...ASC\""},
      {"text", "line 6 of quendril.key names the directory \"text\": the bulletins are \"text.ANS\" and \"text.ASC\""},
      {"text/.STATS", std::nullopt},
      {"text/STATS", std::nullopt},
      {"texts", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(bulletinBaseWarning(c.base), c.warning) << ::testing::PrintToString(c.base);
}

// Warnings come in the order of the words, with the one about the missing section last, as "/99 "
// shows by getting both. "hello " gets only the last, since it starts with neither a dash nor a
// slash.
TEST(RunWarnings, WordsThatLookLikeOptionsButAreNone) {
  const std::string noSwitch = "no section switch (" + support::everySwitchFromTo() +
                               ") on the command line: the bulletins hold only their header";
  // The option names are written out instead of taken from standaloneOptionNames, so changing that
  // constant fails these cases.
  auto unknown = [](const std::string& word, bool asSwitch) {
    return "\"" + word + "\" on the command line is no " +
           (asSwitch ? "switch: ignored (the switches are " + support::everySwitchFromTo() + ")"
                     : "option: ignored (the options are --check, --help and --version)");
  };
  struct Case {
    std::string_view tail;
    std::vector<std::string> warnings;
  } cases[] = {
      {"/1 /11 ", {}},
      {"", {}},
      {"--chek /1 ", {unknown("--chek", false)}},
      {"-x /x /2 ", {unknown("-x", false), unknown("/x", true)}},
      {"/99 ", {unknown("/99", true), noSwitch}},
      {"hello ", {noSwitch}},
      // A word that holds a selector selects its section, and is no stray.
      {"/1/2 x/4 ", {}},
      {"-\x1b[2J /1 ", {unknown("-\\x1b[2J", false)}},
  };
  // PrintToString quotes the tail and escapes control characters, so a failing case can be told by
  // its blanks and its escape byte.
  for (const auto& c : cases) {
    EXPECT_EQ(commandLineWarnings(CommandTail(c.tail)), c.warnings) << ::testing::PrintToString(c.tail);
  }
}

}  // namespace
}  // namespace talvenmark
