#include "run/check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "support/recording_console.h"
#include "support/temp_dir.h"

namespace talvenmark {
namespace {

using support::writeFile;

// A board in a temporary directory that is also the current one.
class CheckTest : public ::testing::Test {
 protected:
  CheckTest() : here_(dir_.path()) {
    std::filesystem::create_directory("data");
    std::filesystem::create_directory("text");
  }

  int check(const std::string& bulletinBase, const std::string& userBase) {
    writeFile("quendril.key", "1\r\n2\r\n3\r\n4\r\ndata\r\n" + bulletinBase + "\r\n");
    writeFile("data/USER.DAT", userBase);
    return runCheck(console_, diagnostics_);
  }

  // The lines after those of the key.
  std::vector<std::string> linesAfterTheKey() const {
    const std::vector<std::string> lines = console_.lineTexts();
    return lines.size() < 3 ? lines : std::vector<std::string>(lines.begin() + 3, lines.end());
  }

  support::TempDir dir_;
  support::ScopedCurrentDirectory here_;
  RecordingConsole console_;
  std::ostringstream diagnostics_;
};

TEST_F(CheckTest, AGoodBoard) {
  std::string record = "NORA VAARA\r";
  for (int line = 2; line <= 14; ++line) record += "\r";
  writeFile("text/STATS.ASC", "last night's\r\n");
  EXPECT_EQ(check("text/STATS", record + record + record), 0);
  EXPECT_EQ(linesAfterTheKey(), (std::vector<std::string>{
                                    "bulletin directory: text/; a run may write in it",
                                    "bulletin text/STATS.ANS: no file yet; a run makes it",
                                    "bulletin text/STATS.ASC: a regular file; a run replaces it",
                                    "lock text/.STATS.lock: no file yet; a run makes it, for the bulletins' "
                                    "writers alone",
                                    "user base data/USER.DAT: 72 bytes, 3 records, lines ending in CR alone",
                                    "first record: \"NORA VAARA\", the sysop's, left out of every top-ten list",
                                    "work file scores.fmt of the top-ten lists: a run may write it",
                                }));
  EXPECT_EQ(diagnostics_.str(), "");
}

TEST_F(CheckTest, WarningsComeLast) {
  EXPECT_EQ(check("STATS.ANS", "\x1A"), 0);
  const std::vector<std::string> lines = console_.lineTexts();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
            (std::vector<std::string>{
                "talvenmark-stats: warning: no user record in data/USER.DAT: the lists are all placeholders and "
                "the charts all zero",
                "talvenmark-stats: warning: line 6 of quendril.key ends in .ANS: the bulletins are \"STATS.ANS.ANS\" "
                "and \"STATS.ANS.ASC\"",
            }));
  EXPECT_EQ(lines[3], "bulletin directory: the current one; a run may write in it");
}

TEST_F(CheckTest, AFailureEndsTheLinesWithTheRunsOwn) {
  EXPECT_EQ(check("nowhere/STATS", ""), 1);
  EXPECT_EQ(linesAfterTheKey(), std::vector<std::string>{});
  EXPECT_EQ(diagnostics_.str(), "talvenmark-stats: cannot create nowhere/STATS.ANS: No such file or directory\n");
}

}  // namespace
}  // namespace talvenmark
