// scores.fmt, the top-ten lists' work file in the board's directory, as an
// account that may write that directory leaves it for the next run: it is
// written as its own file or not at all, never through a link or a second
// name, never waited on, and what no file may replace fails the run before
// any section.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "support/board.h"
#include "support/program_run.h"
#include "support/screens.h"
#include "support/temp_dir.h"

namespace talvenmark {
namespace {

namespace fs = std::filesystem;
using support::Board;
using support::ProgramRun;
using support::readFile;
using support::writeFile;

// Neither number is 0, since root would bypass the permission checks these cases depend on. They
// differ so that a file given to the second account is foreign to a run under the first.
constexpr uid_t boardAccount = 65534;
constexpr uid_t otherAccount = 2345;

// Describes the name itself, since lstat does not follow a symbolic link. If the call fails, the
// fields stay zero, so the S_ISREG and S_ISFIFO checks below fail too.
struct stat statusOf(const std::string& path) {
  struct stat status {};
  ::lstat(path.c_str(), &status);
  return status;
}

// Each case plants something at scores.fmt on a fresh board, records the state, runs the program
// and compares. An empty `err` demands a new regular file there; otherwise the run must fail with
// exactly that text and leave both the planted entry and the old bulletins as they were.
TEST(WorkFile, WhatStandsAtItsNameIsNeitherFollowedNorWaitedOn) {
  struct Case {
    std::string what;
    std::function<void(const Board&)> plant;
    std::vector<std::string> switches;
    bool asBoardAccount;
    std::string err;  // empty: the run succeeds and writes scores.fmt
  } cases[] = {
      {"a link to root's file elsewhere",
       [](const Board& b) { fs::create_symlink("private/secret", b.file("scores.fmt")); },
       {"/1", "/3"},
       false,
       ""},
      {"a link to a file not yet there",
       [](const Board& b) { fs::create_symlink("private/NEW", b.file("scores.fmt")); },
       {"/1", "/3"},
       false,
       ""},
      {"a second name of root's file",
       [](const Board& b) { fs::create_hard_link(b.file("private/secret"), b.file("scores.fmt")); },
       {"/1", "/3"},
       false,
       ""},
      {"another account's file, in a directory the run may write",
       [](const Board& b) {
         writeFile(b.file("scores.fmt"), "another account's\r\n");
         ASSERT_EQ(::chown(b.file("scores.fmt").c_str(), otherAccount, otherAccount), 0);
       },
       {"/1", "/3"},
       true,
       ""},
      {"another account's file, in a sticky directory",
       [](const Board& b) {
         writeFile(b.file("scores.fmt"), "another account's\r\n");
         ASSERT_EQ(::chown(b.file("scores.fmt").c_str(), otherAccount, otherAccount), 0);
         // In a sticky directory an entry can be removed or renamed only by its owner, the
         // directory's owner or root. The run is none of these, so replacing the file gives
         // "Operation not permitted" although the directory is open to all.
         fs::permissions(b.path(), fs::perms::all | fs::perms::sticky_bit);
       },
       {"/1", "/3"},
       true,
       "talvenmark-stats: cannot create scores.fmt: Operation not permitted\n"},
      {"a second name of a file the run may write, in a directory it may not",
       [](const Board& b) {
         writeFile(b.file("private/open"), "root's, open to all\n");
         ::chmod(b.file("private/open").c_str(), 0666);
         fs::create_hard_link(b.file("private/open"), b.file("scores.fmt"));
         // 0777 without the two write bits is 0755: the run can enter the directory but not add or
         // remove names. The file itself has mode 0666, so opening it in place would work, and the
         // expected error shows that this way is not taken.
         fs::permissions(b.path(), fs::perms::all & ~fs::perms::group_write & ~fs::perms::others_write);
       },
       {"/1", "/3"},
       true,
       "talvenmark-stats: cannot create scores.fmt: Permission denied\n"},
      {"a named pipe",
       [](const Board& b) { ::mkfifo(b.file("scores.fmt").c_str(), 0666); },
       {"/1", "/3"},
       false,
       "talvenmark-stats: cannot create scores.fmt: not a regular file\n"},
      {"another account's named pipe, which the run may read but not write",
       [](const Board& b) {
         ::mkfifo(b.file("scores.fmt").c_str(), 0644);
         // With mode 0644 and a foreign owner the run has read permission only. The expected
         // message still names the file type, not the missing permission.
         ASSERT_EQ(::chown(b.file("scores.fmt").c_str(), otherAccount, otherAccount), 0);
       },
       {"/1", "/3"},
       true,
       "talvenmark-stats: cannot create scores.fmt: not a regular file\n"},
      {"a socket",
       [](const Board& b) {
         const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address = {};
         address.sun_family = AF_UNIX;
         const std::string path = b.file("scores.fmt");
         // At most one byte less than the array is copied, so the zeroed structure keeps its
         // terminating null.
         path.copy(address.sun_path, std::min(path.size(), sizeof address.sun_path - 1));
         // Binding creates the directory entry, which stays after the descriptor is closed.
         ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(listening);
       },
       {"/1", "/3"},
       false,
       "talvenmark-stats: cannot create scores.fmt: not a regular file\n"},
      {"a directory",
       [](const Board& b) { fs::create_directory(b.file("scores.fmt")); },
       {"/1", "/3"},
       false,
       "talvenmark-stats: cannot create scores.fmt: Is a directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.asBoardAccount && ::geteuid() != 0) {
      // Moves on to the next case, where GTEST_SKIP would end the whole test.
      std::cout << "skipped \"" << c.what << "\": it needs root, to run the program as a board account\n";
      continue;
    }
    Board board;
    fs::copy_file(TALVENMARK_EXAMPLES "/board/data/USER.DAT", board.file("data/USER.DAT"));
    writeFile(board.file("text/STATS.ANS"), support::lastNightsAnsi);
    writeFile(board.file("text/STATS.ASC"), support::lastNightsPlain);
    fs::create_directory(board.file("private"));
    writeFile(board.file("private/secret"), "root's own\n");
    ::chmod(board.file("private/secret").c_str(), 0600);
    if (c.asBoardAccount) {
      // Must come before `plant`, as two cases then set a stricter mode on the same directory.
      fs::permissions(board.path(), fs::perms::all);
      fs::permissions(board.file("text"), fs::perms::all);
    }
    c.plant(board);
    // Taken after planting, because a case may add its own file to private.
    const auto privateBefore = support::snapshot(board.file("private"));
    const struct stat planted = statusOf(board.file("scores.fmt"));

    std::vector<std::string> command = support::programCommand(c.switches);
    if (c.asBoardAccount) command = support::asAccount(boardAccount, "", command);
    // Opening a pipe with no process at its other end can block, so the wait has a limit.
    const ProgramRun run = support::RunningProgram(board.path(), command).wait(std::chrono::seconds(60));

    EXPECT_EQ(support::snapshot(board.file("private")), privateBefore);
    // The hard link case starts with two names on this file; a count of 1 shows that scores.fmt no
    // longer shares it.
    EXPECT_EQ(statusOf(board.file("private/secret")).st_nlink, 1u);
    const struct stat left = statusOf(board.file("scores.fmt"));
    if (c.err.empty()) {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err, "");
      EXPECT_TRUE(S_ISREG(left.st_mode));
      EXPECT_EQ(left.st_nlink, 1u);
      // For the file planted under the other account, the changed owner shows that it was
      // replaced, not rewritten in place.
      EXPECT_EQ(left.st_uid, c.asBoardAccount ? boardAccount : ::geteuid());
      // A size of 370 passes and 380 leaves 10. An empty file would pass as well, hence the next
      // check.
      EXPECT_EQ(readFile(board.file("scores.fmt")).size() % 37, 0u);
      EXPECT_GT(left.st_size, 0);
    } else {
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, c.err);
      EXPECT_EQ(run.out.find("Birthdays"), std::string::npos) << "a section ran first";
      // The same inode and mode show that the planted entry was not swapped for a new one.
      EXPECT_EQ(left.st_ino, planted.st_ino);
      EXPECT_EQ(left.st_mode, planted.st_mode);
      EXPECT_EQ(readFile(board.file("text/STATS.ANS")), support::lastNightsAnsi);
      EXPECT_EQ(readFile(board.file("text/STATS.ASC")), support::lastNightsPlain);
    }
    fs::permissions(board.path(), fs::perms::owner_all);
  }
}

// A run that writes no top-ten list leaves the work file's name alone,
// whatever stands there.
TEST(WorkFile, ARunWithoutTopTenListsLeavesItsNameAlone) {
  Board board;
  fs::copy_file(TALVENMARK_EXAMPLES "/board/data/USER.DAT", board.file("data/USER.DAT"));
  // A pipe makes any use of the name show, as a blocked run or an error. The switches leave out /3
  // to /10, which select the lists.
  ASSERT_EQ(::mkfifo(board.file("scores.fmt").c_str(), 0644), 0);
  const ProgramRun run = support::RunningProgram(board.path(), support::programCommand({"/1", "/2", "/11"}))
                             .wait(std::chrono::seconds(60));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(S_ISFIFO(statusOf(board.file("scores.fmt")).st_mode));
}

}  // namespace
}  // namespace talvenmark
