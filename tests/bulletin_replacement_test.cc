// How the real program puts a new pair of bulletins in the place of last
// night's: both or neither, whatever stops the second; one pair at a time
// when two runs end together; with the old files' owner and permissions; and
// through a bulletin name that is a symbolic link.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <chrono>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/board.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace talvenmark {
namespace {

namespace fs = std::filesystem;
using testing::fileNamesIn;
using testing::ProgramRun;
using testing::readFile;
using testing::writeFile;

using testing::lastNightsAnsi;
using testing::lastNightsPlain;

// The sample board's user base with last night's bulletins under
// `bulletinBase` (as line 6 of quendril.key names it).
class Board : public testing::Board {
 public:
  explicit Board(const std::string& bulletinBase = "text/STATS") : base_(bulletinBase) {
    fs::copy_file(TALVENMARK_EXAMPLES "/board/data/USER.DAT", file("data/USER.DAT"));
    writeFile(file("quendril.key"), "1\r\n2\r\n3\r\n4\r\ndata\r\n" + bulletinBase + "\r\n");
    writeFile(ansi(), lastNightsAnsi);
    writeFile(plain(), lastNightsPlain);
  }
  std::string ansi() const { return file(base_ + ".ANS"); }
  std::string plain() const { return file(base_ + ".ASC"); }

 private:
  std::string base_;
};

bool runAsRoot() { return ::geteuid() == 0; }

std::vector<std::string> hiddenNamesIn(const fs::path& directory) {
  std::vector<std::string> hidden;
  for (const std::string& name : fileNamesIn(directory)) {
    if (name.starts_with(".")) hidden.push_back(name);
  }
  return hidden;
}

struct stat statusOf(const std::string& path) {
  struct stat status = {};
  if (::lstat(path.c_str(), &status) != 0) throw std::runtime_error("cannot stat " + path);
  return status;
}

// The host's own account, which is not the one the test runs as.
constexpr uid_t hostUser = 1234;
constexpr gid_t hostGroup = 5678;

// Where the old ANSI bulletin cannot be linked, the new one must not take
// its place unless the old one is kept some other way: when the plain
// bulletin then cannot follow, the callers would see a new ANSI bulletin
// beside last night's plain one.
TEST(BulletinReplacement, APlainBulletinThatCannotFollowLeavesLastNightsPair) {
  // The longest bulletin base whose hidden temporaries fit the 255-byte
  // limit of a name: a name just one byte longer does not.
  const std::string longBase = "text/" + std::string(243, 'S');
  struct Case {
    std::string what;
    std::string bulletinBase;
    bool asNobody;  // under protected hard links nobody may not link root's bulletin
    std::string diagnostic;
  } cases[] = {
      {"a bulletin base of 243 characters", longBase, false,
       "talvenmark-stats: cannot replace " + longBase + ".ASC: Is a directory\n"},
      {"last night's ANSI bulletin belongs to another user", "text/STATS", true,
       "talvenmark-stats: cannot replace text/STATS.ASC: Is a directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.asNobody && !(runAsRoot() && readFile("/proc/sys/fs/protected_hardlinks") == "1\n")) {
      std::cout << "skipped \"" << c.what << "\": it needs root and protected hard links\n";
      continue;
    }
    Board board(c.bulletinBase);
    fs::remove(board.plain());
    fs::create_directory(board.plain());
    std::vector<std::string> command = {TALVENMARK_BINARY, "/1"};
    if (c.asNobody) {
      fs::permissions(board.path(), fs::perms::all & ~fs::perms::group_write & ~fs::perms::others_write);
      fs::permissions(board.file("text"), fs::perms::all);
      command.insert(command.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    }
    ProgramRun run = testing::RunningProgram(board.path(), command).wait();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.diagnostic);
    EXPECT_EQ(readFile(board.ansi()), lastNightsAnsi);
    EXPECT_EQ(hiddenNamesIn(board.file("text")), std::vector<std::string>{});
  }
}

TEST(BulletinReplacement, AnOldBulletinThatCannotBeLinkedIsStillReplaced) {
  if (!(runAsRoot() && readFile("/proc/sys/fs/protected_hardlinks") == "1\n")) {
    GTEST_SKIP() << "needs root, to run the program as nobody beside root's bulletins, and protected hard links";
  }
  Board board;
  fs::permissions(board.path(), fs::perms::all & ~fs::perms::group_write & ~fs::perms::others_write);
  fs::permissions(board.file("text"), fs::perms::all);
  ProgramRun run = testing::RunningProgram(board.path(), {"setpriv", "--reuid=65534", "--regid=65534",
                                                          "--clear-groups", TALVENMARK_BINARY, "/1"})
                       .wait();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(readFile(board.ansi()), lastNightsAnsi);
  EXPECT_NE(readFile(board.plain()), lastNightsPlain);
  EXPECT_EQ(fileNamesIn(board.file("text")), (std::vector<std::string>{"STATS.ANS", "STATS.ASC"}));
}

TEST(BulletinReplacement, ABulletinBaseTooLongForTheTemporariesFailsBeforeReplacingAnything) {
  const std::string base = "text/" + std::string(244, 'S');
  Board board(base);
  ProgramRun run = board.run({"/1"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "talvenmark-stats: cannot create " + base + ".ANS: File name too long\n");
  EXPECT_EQ(readFile(board.ansi()), lastNightsAnsi);
  EXPECT_EQ(readFile(board.plain()), lastNightsPlain);
  EXPECT_EQ(hiddenNamesIn(board.file("text")), std::vector<std::string>{});
}

// Two runs started together on one board, such as a nightly event and an
// operator's run: each ends well, and the pair left is one run's, whole.
// The two are let go at the same moment, through a named pipe that each
// waits on before it becomes the program, so that their ends meet often;
// boards side by side make more pairs of runs in the same time.
TEST(BulletinReplacement, TwoRunsAtOnceLeaveOneRunsPair) {
  struct Pair {
    std::string ansi;
    std::string plain;
    bool operator==(const Pair&) const = default;
  };
  const std::vector<std::vector<std::string>> selections = {{"/1", "/2"}, {"/1", "/11"}};
  std::vector<Pair> alone;
  {
    Board board;
    for (const auto& selection : selections) {
      ProgramRun run = board.run(selection);
      ASSERT_EQ(run.status, 0) << run.err;
      alone.push_back({readFile(board.ansi()), readFile(board.plain())});
    }
  }
  ASSERT_NE(alone[0].ansi, alone[1].ansi);
  ASSERT_NE(alone[0].plain, alone[1].plain);

  constexpr int boards = 8;
  constexpr int triesOnEach = 60;
  std::atomic<int> mixed = 0, failedRuns = 0, leftOver = 0;
  std::vector<std::thread> workers;
  for (int b = 0; b < boards; ++b) {
    workers.emplace_back([&] {
      Board board;
      const std::string gate = board.file("gate");
      if (::mkfifo(gate.c_str(), 0600) != 0) throw std::runtime_error("cannot make " + gate);
      // Open at both ends, so that neither the test nor a run waits to open it.
      int gateFd = ::open(gate.c_str(), O_RDWR | O_CLOEXEC);
      std::vector<std::vector<std::string>> commands;
      for (const auto& selection : selections) {
        commands.push_back({"sh", "-c", "read _ < \"$0\"; exec \"$@\"", gate, TALVENMARK_BINARY});
        commands.back().insert(commands.back().end(), selection.begin(), selection.end());
      }
      for (int attempt = 0; attempt < triesOnEach; ++attempt) {
        testing::RunningProgram one(board.path(), commands[0]);
        testing::RunningProgram other(board.path(), commands[1]);
        // Time for both to reach the pipe; one that comes later only meets
        // the other less often.
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        (void)!::write(gateFd, "\n\n", 2);
        ProgramRun oneRun = one.wait();
        ProgramRun otherRun = other.wait();
        if (oneRun.status != 0 || otherRun.status != 0) ++failedRuns;
        Pair left = {readFile(board.ansi()), readFile(board.plain())};
        if (left != alone[0] && left != alone[1]) ++mixed;
        if (fileNamesIn(board.file("text")) != std::vector<std::string>{"STATS.ANS", "STATS.ASC"}) ++leftOver;
      }
      ::close(gateFd);
    });
  }
  for (std::thread& worker : workers) worker.join();
  const int tries = boards * triesOnEach;
  EXPECT_EQ(failedRuns, 0) << "of " << tries << " pairs of runs";
  EXPECT_EQ(mixed, 0) << "of " << tries << " pairs of runs";
  EXPECT_EQ(leftOver, 0) << "of " << tries << " pairs of runs left a file beside the pair";
}

TEST(BulletinReplacement, NewBulletinsKeepTheOldOnesPermissionBitsOnly) {
  struct Case {
    mode_t old;
    mode_t kept;
  } cases[] = {{0600, 0600}, {0640, 0640}, {04755, 0755}, {02750, 0750}, {01777, 0777}};
  for (const Case& c : cases) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(c.old));
    SCOPED_TRACE(mode);
    Board board;
    ASSERT_EQ(::chmod(board.ansi().c_str(), c.old), 0);
    ASSERT_EQ(::chmod(board.plain().c_str(), c.old), 0);
    ProgramRun run = board.run({"/1"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(statusOf(board.ansi()).st_mode & 07777, c.kept);
    EXPECT_EQ(statusOf(board.plain()).st_mode & 07777, c.kept);
  }
}

// A root run over the host's bulletins must leave files the host can still
// read and write.
TEST(BulletinReplacement, ARootRunKeepsTheOldBulletinsOwnerAndGroup) {
  if (!runAsRoot()) GTEST_SKIP() << "only root may give a file to another user";
  Board board;
  for (const std::string& bulletin : {board.ansi(), board.plain()}) {
    ASSERT_EQ(::chown(bulletin.c_str(), hostUser, hostGroup), 0);
    ASSERT_EQ(::chmod(bulletin.c_str(), 0600), 0);
  }
  ProgramRun run = board.run({"/1"});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const std::string& bulletin : {board.ansi(), board.plain()}) {
    SCOPED_TRACE(bulletin);
    struct stat status = statusOf(bulletin);
    EXPECT_NE(readFile(bulletin), lastNightsAnsi);
    EXPECT_EQ(status.st_uid, hostUser);
    EXPECT_EQ(status.st_gid, hostGroup);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
  }
}

// A bulletin name that is a symbolic link, to where the host keeps its
// files: the file it points to is replaced and the link stays.
TEST(BulletinReplacement, ABulletinThatIsASymbolicLinkReplacesTheFileItPointsTo) {
  struct Case {
    std::string what;
    std::string link;  // what text/STATS.ANS and text/STATS.ASC hold, "<board>" the board's path
    bool pointsAtAFile;
  } cases[] = {
      {"a relative link", "../shared/HOST", true},
      {"an absolute link", "<board>/shared/HOST", true},
      {"a link to a file not yet written", "../shared/HOST", false},
      {"a link to a link", "../shared/LINK", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board board;
    fs::create_directory(board.file("shared"));
    std::map<std::string, std::string> links;
    for (std::string extension : {".ANS", ".ASC"}) {
      std::string link = c.link + extension;
      if (link.starts_with("<board>")) link = board.path().string() + link.substr(7);
      if (c.pointsAtAFile) writeFile(board.file("shared/HOST" + extension), "last night\r\n");
      fs::create_symlink("HOST" + extension, board.file("shared/LINK" + extension));
      fs::remove(board.file("text/STATS" + extension));
      fs::create_symlink(link, board.file("text/STATS" + extension));
      links[extension] = link;
    }
    ProgramRun run = board.run({"/1"});
    ASSERT_EQ(run.status, 0) << run.err;
    for (std::string extension : {".ANS", ".ASC"}) {
      SCOPED_TRACE(extension);
      std::error_code notALink;
      EXPECT_EQ(fs::read_symlink(board.file("text/STATS" + extension), notALink).string(), links[extension])
          << notALink.message();
      EXPECT_TRUE(fs::is_symlink(board.file("shared/LINK" + extension)));
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(board.file("shared/HOST" + extension))));
      EXPECT_NE(readFile(board.file("shared/HOST" + extension)), "last night\r\n");
    }
    EXPECT_EQ(hiddenNamesIn(board.file("text")), std::vector<std::string>{});
    EXPECT_EQ(hiddenNamesIn(board.file("shared")), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace talvenmark
