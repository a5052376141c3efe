// The eight top-ten lists of a small board, run by the real program and
// compared byte for byte with bulletins written out by hand.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/bulletin_text.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace talvenmark {
namespace {

namespace fs = std::filesystem;
using support::afterHeader;
using support::readFile;
using support::TempDir;

const fs::path fixture = fs::path(TALVENMARK_FIXTURES) / "top_ten";

TEST(TopTenLists, AllEightListsMatchTheBulletinsWrittenByHand) {
  // The board: the first record holds the highest counts and is never
  // listed; two users tie on logons and on e-mails; 16777217 and 16777216
  // kilobytes tie in single precision; a ten-digit upload; minutes padded
  // with ETX; a user with a short line 7 and an empty line 8.
  TempDir dir;
  fs::copy_file(fixture / "USER.DAT", dir.path() / "USER.DAT");
  fs::copy_file(fixture / "quendril.key", dir.path() / "quendril.key");
  support::ProgramRun run = support::runProgram(dir.path(), {"/10", "/9", "/8", "/7", "/6", "/5", "/4", "/3"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(afterHeader(readFile(dir.file("STATS.ASC"))), readFile((fixture / "expected.ASC").string()));
  EXPECT_EQ(afterHeader(readFile(dir.file("STATS.ANS"))), readFile((fixture / "expected.ANS").string()));
  EXPECT_EQ(readFile(dir.file("scores.fmt")), readFile((fixture / "expected-scores.fmt").string()))
      << "the work file keeps the lines of the last list";
}

}  // namespace
}  // namespace talvenmark
