/*
 * Runs runCheck against a small board built on disk and compares the lines it prints, the failure
 * line and the exit status with exact text. The fixture makes a temporary directory the current
 * one, and its check helper writes a key file and a user base there before calling runCheck.
 * Console and diagnostics are members that collect output across calls, so a test that checks more
 * than once puts in a fresh console before the next call. What the tests lay out beforehand, such
 * as an old bulletin, a directory at scores.fmt or a link at the lock's path, decides which lines
 * come out.
 */
#include "run/check.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "base/system/process.h"
#include "run/command_tail.h"
#include "support/recording_console.h"
#include "support/sections.h"
#include "support/temp_dir.h"

namespace talvenmark {
namespace {

using support::writeFile;

// A board in a temporary directory that is also the current one.
class CheckTest : public ::testing::Test {
 protected:
  // The directories are made by relative path, so they land in the temporary directory only
  // because here_ is initialized before this body runs.
  CheckTest() : here_(dir_.path()) {
    std::filesystem::create_directory("data");
    std::filesystem::create_directory("text");
  }

  // Rewrites both files at each call but clears neither console_ nor diagnostics_. The default
  // tail holds nothing but an option, so it stands for a run of every section.
  int check(const std::string& bulletinBase, const std::string& userBase, std::string_view tail = "--check ") {
    writeFile("quendril.key", "1\r\n2\r\n3\r\n4\r\ndata\r\n" + bulletinBase + "\r\n");
    writeFile("data/USER.DAT", userBase);
    return runCheck(console_, diagnostics_, CommandTail(tail));
  }

  // The lines after the run checked and those of the key.
  std::vector<std::string> linesAfterTheKey() const {
    const std::vector<std::string> lines = console_.lineTexts();
    return lines.size() < 4 ? lines : std::vector<std::string>(lines.begin() + 4, lines.end());
  }

  // Declared before here_, which is built from its path; members are destroyed in reverse order,
  // so here_ goes before the directory does.
  support::TempDir dir_;
  support::ScopedCurrentDirectory here_;
  RecordingConsole console_;
  std::ostringstream diagnostics_;
};

// Each record is 14 lines ended by CR alone, with only the name filled in: 11 bytes for the first
// line and 13 for the rest make 24, so three records are the 72 bytes that AGoodBoard expects.
std::string threeRecords() {
  std::string record = "NORA VAARA\r";
  for (int line = 2; line <= 14; ++line) record += "\r";
  return record + record + record;
}

TEST_F(CheckTest, AGoodBoard) {
  // Only the .ASC bulletin exists beforehand, so one check shows both wordings, that for a missing
  // bulletin and that for a regular file.
  writeFile("text/STATS.ASC", "last night's\r\n");
  EXPECT_EQ(check("text/STATS ", threeRecords()), 0);
  const std::vector<std::string> lines = console_.lineTexts();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0],
            "checked: a run of every section, " + support::everySwitchFromTo() + ", as " + effectiveAccount().name);
  // Quoted, so that the blank at the end of line 6 shows.
  EXPECT_EQ(lines[2], "line 5, the user base's directory: \"data\"");
  EXPECT_EQ(lines[3], "line 6, the bulletins' base: \"text/STATS \"");
  // Only the key changes, to a base without the blank; the user base written by the first check is
  // still in place, so runCheck is called directly.
  writeFile("quendril.key", "1\r\n2\r\n3\r\n4\r\ndata\r\ntext/STATS\r\n");
  console_ = RecordingConsole();
  EXPECT_EQ(runCheck(console_, diagnostics_, CommandTail("--check ")), 0);
  const std::string lockLine = "lock text/.STATS.lock: no file yet; a run makes it, for the bulletins' writers alone";
  EXPECT_EQ(linesAfterTheKey(), (std::vector<std::string>{
                                    "bulletin directory: text/; a run may write in it",
                                    "bulletin text/STATS.ANS: no file yet; a run makes it",
                                    "bulletin text/STATS.ASC: a regular file; a run replaces it",
                                    lockLine,
                                    "user base \"data/USER.DAT\": 72 bytes, 3 records, lines ending in CR alone",
                                    "first record: \"NORA VAARA\", the sysop's, left out of every top-ten list",
                                    "work file scores.fmt of the top-ten lists: a run may write it",
                                }));
  EXPECT_EQ(diagnostics_.str(), "");
}

// The switches are reported in the program's order, not as typed: "/11 /1" comes out as "/1 /11".
// HELLO selects nothing, yet because it is not an option the tail no longer stands for every
// section.
TEST_F(CheckTest, ChecksTheRunOfTheSwitchesGiven) {
  const std::string as = ", as " + effectiveAccount().name;
  const std::string workFile = "work file scores.fmt of the top-ten lists: a run may write it";
  struct Case {
    std::string_view tail;
    std::string checked;
    bool userBaseRead;
    bool workFileLooked;
  } cases[] = {
      {"/11 /1 --check ", "checked: a run of /1 /11" + as, true, false},
      {"--check /4 ", "checked: a run of /4" + as, true, true},
      {"--check HELLO ", "checked: a run of no section" + as, false, false},
  };
  for (const auto& c : cases) {
    console_ = RecordingConsole();
    // A user base a run of no section never reads.
    ASSERT_EQ(check("text/STATS", c.userBaseRead ? threeRecords() : "", c.tail), 0) << diagnostics_.str();
    const std::vector<std::string> lines = console_.lineTexts();
    EXPECT_EQ(lines.front(), c.checked);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), workFile), c.workFileLooked ? 1 : 0) << c.tail;
    EXPECT_EQ(
        std::count(lines.begin(), lines.end(), "user base \"data/USER.DAT\": not read, as no section is selected"),
        c.userBaseRead ? 0 : 1)
        << c.tail;
  }
  // The console still holds the last case, HELLO, whose warning follows all the other lines.
  EXPECT_EQ(console_.lineTexts().back(), "talvenmark-stats: warning: no section switch (" +
                                             support::everySwitchFromTo() +
                                             ") on the command line: the bulletins hold only "
                                             "their header");
}

TEST_F(CheckTest, WarningsComeLast) {
  EXPECT_EQ(check("STATS.ANS", threeRecords(), "--chek --check /1 "), 0);
  const std::vector<std::string> lines = console_.lineTexts();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
            (std::vector<std::string>{
                "talvenmark-stats: warning: \"--chek\" on the command line is no option: ignored (the options are "
                "--check, --help and --version)",
                "talvenmark-stats: warning: line 6 of quendril.key ends in .ANS: the bulletins are \"STATS.ANS.ANS\" "
                "and \"STATS.ANS.ASC\"",
            }));
  // Index 4 is the first line after the key's; a base without a directory part is reported as the
  // current directory.
  EXPECT_EQ(lines[4], "bulletin directory: the current one; a run may write in it");
}

TEST_F(CheckTest, AFailureEndsTheLinesWithTheRunsOwn) {
  // The empty user base plays no part: the bulletins' place is checked first, and that failure
  // ends the check.
  EXPECT_EQ(check("nowhere/STATS", ""), 1);
  EXPECT_EQ(linesAfterTheKey(), std::vector<std::string>{});
  EXPECT_EQ(diagnostics_.str(), "talvenmark-stats: cannot create nowhere/STATS.ANS: No such file or directory\n");
}

// A directory at scores.fmt fails a run of a top-ten list before its user
// base is read, and no other run: each section alone.
TEST_F(CheckTest, LooksAtTheWorkFileForTheTopTenListsAlone) {
  std::filesystem::create_directory("scores.fmt");
  const std::vector<std::string> topTenLists = {"/3", "/4", "/5", "/6", "/7", "/8", "/9", "/10"};
  for (const std::string& section : support::everySwitch()) {
    const bool ranks = std::count(topTenLists.begin(), topTenLists.end(), section) == 1;
    console_ = RecordingConsole();
    // Emptied for each section, since text left from a failing one would make the next passing one
    // look failed.
    diagnostics_.str("");
    EXPECT_EQ(check("text/STATS", threeRecords(), section + " --check "), ranks ? 1 : 0) << section;
    // The reason is the system's own.
    EXPECT_EQ(diagnostics_.str().starts_with("talvenmark-stats: cannot create scores.fmt: "), ranks) << section;
  }
}

#ifndef _WIN32
// Windows has no links of this kind and keeps no owner this program reads.

TEST_F(CheckTest, ALockThatCannotBeHadIsSaidSoWithTheRunsWarning) {
  // The target is relative to text/, so it leads to the user base that check writes next. Even a
  // link to a regular file is refused as a lock, but that costs only a warning, and the status
  // stays 0.
  std::filesystem::create_symlink("../data/USER.DAT", "text/.STATS.lock");
  EXPECT_EQ(check("text/STATS", threeRecords()), 0) << diagnostics_.str();
  const std::vector<std::string> lines = console_.lineTexts();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "lock text/.STATS.lock: cannot be had; the warning below says why"),
            1);
  EXPECT_EQ(lines.back(),
            "talvenmark-stats: warning: cannot lock text/.STATS.lock: not a regular file; runs at the same time may "
            "mix their bulletins");
}

// Root is told to check as the account the bulletin directory belongs to,
// the current one too, where line 6 names no directory.
TEST_F(CheckTest, AsRootNamesTheAccountTheBulletinDirectoryBelongsTo) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give the directory to another account";
  const struct passwd* entry = ::getpwuid(65534);
  // Copied into a string at once, as a later getpwuid call may overwrite the entry. Without an
  // entry for the number, the expected name is "uid 65534".
  const std::string nobody = entry != nullptr ? entry->pw_name : "uid 65534";
  for (const std::string bulletinBase : {"text/STATS", "STATS"}) {
    const std::string directory = bulletinBase == "STATS" ? "." : "text";
    ASSERT_EQ(::chown(directory.c_str(), 65534, 65534), 0);
    console_ = RecordingConsole();
    EXPECT_EQ(check(bulletinBase, threeRecords()), 0) << diagnostics_.str();
    // No bulletin exists yet, so the directory is what names the owner. The command ends at
    // --check because a run of every section has no switches to repeat.
    EXPECT_EQ(console_.lineTexts().back(), "the bulletin directory belongs to " + nobody +
                                               ", and root may write where " + nobody + " may not: check as " + nobody +
                                               " too, sudo -u " + nobody + " talvenmark-stats --check")
        << bulletinBase;
    ASSERT_EQ(::chown(directory.c_str(), 0, 0), 0);
  }
}
#endif

}  // namespace
}  // namespace talvenmark
