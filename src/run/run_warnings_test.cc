#include "run/run_warnings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace talvenmark {
namespace {

using support::TempDir;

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

}  // namespace
}  // namespace talvenmark
