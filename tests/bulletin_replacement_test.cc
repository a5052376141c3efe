// How the real program puts a new pair of bulletins in the place of last
// night's: in the bulletin directory it opened, never through a link; both
// or neither, whatever stops the second and whatever the file system allows;
// one pair at a time when two runs end together, whichever lock the board
// allows; with the old files' owner and permissions; and what runs that
// were killed left behind, removed once it is an hour old.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/board.h"
#include "support/program_run.h"
#include "support/screens.h"
#include "support/temp_dir.h"

namespace talvenmark {
namespace {

namespace fs = std::filesystem;
using support::asAccount;
using support::fileNamesIn;
using support::ProgramRun;
using support::readFile;
using support::writeFile;

using support::lastNightsAnsi;
using support::lastNightsPlain;

constexpr std::chrono::seconds patience{60};

// The sample board's user base with last night's bulletins under
// `bulletinBase` (as line 6 of quendril.key names it).
class Board : public support::Board {
 public:
  explicit Board(const std::string& bulletinBase = "text/STATS") : base_(bulletinBase) {
    fs::create_directories(fs::path(file(bulletinBase)).parent_path());
    fs::copy_file(TALVENMARK_EXAMPLES "/board/data/USER.DAT", file("data/USER.DAT"));
    writeFile(file("quendril.key"), "1\r\n2\r\n3\r\n4\r\ndata\r\n" + bulletinBase + "\r\n");
    writeFile(ansi(), lastNightsAnsi);
    writeFile(plain(), lastNightsPlain);
  }
  std::string ansi() const { return file(base_ + ".ANS"); }
  std::string plain() const { return file(base_ + ".ASC"); }
  // The program with `arguments`, as the command of a test that starts it.
  std::vector<std::string> command(const std::vector<std::string>& arguments = {"/1"}) const {
    return support::programCommand(arguments);
  }
  // The board open to the accounts that tests run the program as.
  void openToOthers() const {
    fs::permissions(path(), fs::perms::all & ~fs::perms::group_write & ~fs::perms::others_write);
  }

 private:
  std::string base_;
};

bool runAsRoot() { return ::geteuid() == 0; }

// Another account of the board's host, which plants links.
constexpr uid_t plantingUser = 2345;

constexpr uid_t nobody = 65534;

// What a good run leaves in the bulletin directory: the pair, and the lock
// file every later run takes.
const std::vector<std::string> pairAndLock = {".STATS.lock", "STATS.ANS", "STATS.ASC"};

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

// Each name in `directory` with what it is: a file's bytes, a link's text,
// a directory's or any other entry's kind; and each file's mode bits.
std::map<std::string, std::string> contentsOf(const fs::path& directory) {
  std::map<std::string, std::string> found;
  for (const std::string& name : fileNamesIn(directory)) {
    const std::string path = (directory / name).string();
    const struct stat status = statusOf(path);
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
    if (S_ISLNK(status.st_mode)) {
      found[name] = "link to " + fs::read_symlink(path).string();
    } else if (S_ISREG(status.st_mode)) {
      found[name] = std::string(mode) + " " + readFile(path);
    } else {
      found[name] = S_ISDIR(status.st_mode) ? "<directory>" : "<other>";
    }
  }
  return found;
}

// Whether the bulletins the callers see are last night's, both.
void expectLastNightsPair(const Board& board) {
  EXPECT_EQ(readFile(board.ansi()), lastNightsAnsi);
  EXPECT_EQ(readFile(board.plain()), lastNightsPlain);
}

// `contents` (as contentsOf() gives them) and the empty lock file of the
// bulletin base `bulletinBase`, as the run makes it beside bulletins of 0644.
std::map<std::string, std::string> withLockFile(std::map<std::string, std::string> contents,
                                                const std::string& bulletinBase = "text/STATS") {
  contents["." + fs::path(bulletinBase).filename().string() + ".lock"] = "0600 ";
  return contents;
}

// Waits until `found` says yes, or the program has ended, or time is up;
// says which came first.
bool waitFor(support::RunningProgram& program, const std::function<bool()>& found) {
  const auto giveUp = std::chrono::steady_clock::now() + patience;
  while (!found()) {
    if (program.ended() || std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Whether the process `pid` has the file `path` open: a run that has its
// lock file open while another process holds the lock is waiting for it.
bool hasOpen(pid_t pid, const std::string& path) {
  const fs::path wanted = fs::canonical(path);
  std::error_code gone;
  for (fs::directory_iterator fd("/proc/" + std::to_string(pid) + "/fd", gone), end; !gone && fd != end;
       fd.increment(gone)) {
    std::error_code closed;
    if (fs::read_symlink(fd->path(), closed) == wanted) return true;
  }
  return false;
}

// Holds the lock of the pair as another run would, with a lock of the kind
// `recordLock` says, for as long as it lives: shared, which an exclusive
// one must wait for all the same.
class HeldLock {
 public:
  explicit HeldLock(const std::string& lockFile, bool recordLock = false)
      : fd_(::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ < 0) throw std::runtime_error("cannot open " + lockFile);
    bool held = false;
    if (recordLock) {
      struct flock shared = {};
      shared.l_type = F_RDLCK;
      shared.l_whence = SEEK_SET;
      held = ::fcntl(fd_, F_OFD_SETLK, &shared) == 0;
    } else {
      held = ::flock(fd_, LOCK_SH) == 0;
    }
    if (!held) throw std::runtime_error("cannot lock " + lockFile);
  }
  ~HeldLock() { ::close(fd_); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

 private:
  int fd_;
};

// The program held at its user base, a pipe that the test writes when it
// chooses: by then the pair is open in the bulletin directory and nothing
// is replaced yet.
class HeldRun {
 public:
  HeldRun(const Board& board, const std::vector<std::string>& command) : userBase_(board.file("data/USER.DAT")) {
    fs::remove(userBase_);
    if (::mkfifo(userBase_.c_str(), 0644) != 0) throw std::runtime_error("cannot make " + userBase_);
    program_.emplace(board.path(), command);
    // The pipe opens for writing once the program has it open for reading.
    waitFor(*program_, [&] { return (writing_ = ::open(userBase_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; });
  }
  ~HeldRun() {
    if (writing_ >= 0) ::close(writing_);
  }
  HeldRun(const HeldRun&) = delete;
  HeldRun& operator=(const HeldRun&) = delete;

  bool atTheUserBase() const { return writing_ >= 0; }
  support::RunningProgram& program() { return *program_; }

  // Lets the program read the sample board's user base, and waits for its end.
  ProgramRun finish() {
    if (writing_ >= 0) {
      const std::string users = readFile(TALVENMARK_EXAMPLES "/board/data/USER.DAT");
      ::fcntl(writing_, F_SETFL, 0);
      (void)!::write(writing_, users.data(), users.size());
      ::close(writing_);
      writing_ = -1;
    }
    return program_->wait(patience);
  }

 private:
  std::string userBase_;
  std::optional<support::RunningProgram> program_;
  int writing_ = -1;
};

// A bulletin name that is a link, planted by whoever may write in the
// bulletin directory: the new bulletin takes the link's place, and the file
// it points to, another account's, is neither written nor made.
TEST(BulletinReplacement, ALinkInABulletinsPlaceIsReplacedAndWhatItPointsToIsNot) {
  struct Case {
    std::string what;
    std::string ansiLink;  // what text/STATS.ANS holds, "<board>" the board's path
    std::string plainLink;
  } cases[] = {
      {"links to another account's files", "../private/secret", "../private/profile"},
      {"absolute links", "<board>/private/secret", "<board>/private/profile"},
      {"links to files not yet there", "../private/NEW.ANS", "../private/NEW.ASC"},
      {"links to links", "../private/LINK", "../private/LINK"},
      {"links that go round in a circle", "STATS.ASC", "STATS.ANS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board board;
    fs::create_directory(board.file("private"));
    writeFile(board.file("private/secret"), "root's own\n");
    writeFile(board.file("private/profile"), "PATH=/bin\n");
    ::chmod(board.file("private/secret").c_str(), 0600);
    fs::create_symlink("secret", board.file("private/LINK"));
    ::chmod(board.file("private").c_str(), 0700);
    for (const auto& [bulletin, link] : {std::pair{board.ansi(), c.ansiLink}, std::pair{board.plain(), c.plainLink}}) {
      std::string target = link;
      if (target.starts_with("<board>")) target = board.path().string() + target.substr(7);
      fs::remove(bulletin);
      fs::create_symlink(target, bulletin);
      // The link is whoever planted it's: its owner and its mode bits (all
      // of them) are nobody's to give the bulletin.
      if (runAsRoot()) {
        ASSERT_EQ(::lchown(bulletin.c_str(), plantingUser, plantingUser), 0);
      }
    }
    const auto privateBefore = contentsOf(board.file("private"));
    // Said once, by the run that replaces them, so that a board that kept its
    // bulletins elsewhere through links knows why they no longer change.
    std::string said;
    for (const auto& [bulletin, link] :
         {std::pair{"text/STATS.ANS", c.ansiLink}, std::pair{"text/STATS.ASC", c.plainLink}}) {
      const std::string target = link.starts_with("<board>") ? board.path().string() + link.substr(7) : link;
      said += "talvenmark-stats: warning: " + std::string(bulletin) + " was a symbolic link to \"" + target +
              "\": the new bulletin took the link's place, and the file it pointed to was left as it was (to write "
              "the bulletins there, point line 6 of quendril.key there)\n";
    }

    ProgramRun run = board.run({"/1"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, said);
    EXPECT_EQ(board.run({"/1"}).err, "") << "a run that finds files, not links, says nothing";
    const mode_t mask = ::umask(0);
    ::umask(mask);
    for (const std::string& bulletin : {board.ansi(), board.plain()}) {
      const struct stat status = statusOf(bulletin);
      EXPECT_TRUE(S_ISREG(status.st_mode)) << bulletin;
      EXPECT_EQ(status.st_uid, ::geteuid()) << bulletin;
      EXPECT_EQ(status.st_mode & 07777, 0666 & ~mask) << bulletin;
      EXPECT_NE(readFile(bulletin).find("Talvenmark Users With BirthDays Today"), std::string::npos) << bulletin;
    }
    EXPECT_EQ(contentsOf(board.file("private")), privateBefore);
    EXPECT_EQ(fileNamesIn(board.file("text")), pairAndLock);
  }
}

// The bulletin directory is resolved once, when the pair is opened: one
// swapped for a link while the run works sends nothing elsewhere.
TEST(BulletinReplacement, ABulletinDirectorySwappedForALinkDuringTheRunRedirectsNothing) {
  Board board;
  fs::create_directory(board.file("elsewhere"));
  writeFile(board.file("elsewhere/STATS.ANS"), "someone else's\r\n");
  const auto elsewhere = contentsOf(board.file("elsewhere"));
  HeldRun held(board, board.command());
  ASSERT_TRUE(held.atTheUserBase());
  fs::rename(board.file("text"), board.file("opened"));
  fs::create_directory_symlink("elsewhere", board.file("text"));
  ProgramRun run = held.finish();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(contentsOf(board.file("elsewhere")), elsewhere);
  EXPECT_EQ(fileNamesIn(board.file("opened")), pairAndLock);
  EXPECT_NE(readFile(board.file("opened/STATS.ASC")), lastNightsPlain);
}

// A pipe, a socket or a device where a bulletin should be is never opened:
// a pipe would hold the run, and the next one waiting for it, for ever. The
// run fails before any section has read the user base.
TEST(BulletinReplacement, ABulletinNameTakenByAnythingButAFileOrALinkFailsFirst) {
  struct Case {
    std::string what;
    std::function<bool(const std::string&)> make;  // false: the system does not let the test
    std::string reason;
  } cases[] = {
      {"a pipe", [](const std::string& path) { return ::mkfifo(path.c_str(), 0644) == 0; }, "not a regular file"},
      {"a socket",
       [](const std::string& path) {
         const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address = {};
         address.sun_family = AF_UNIX;
         if (path.size() >= sizeof address.sun_path) return false;
         path.copy(address.sun_path, path.size());
         const bool bound = ::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
         ::close(listening);
         return bound;
       },
       "not a regular file"},
      {"a device", [](const std::string& path) { return ::mknod(path.c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0; },
       "not a regular file"},
      {"a directory", [](const std::string& path) { return fs::create_directory(path); }, "Is a directory"},
  };
  for (const Case& c : cases) {
    for (const std::string extension : {".ANS", ".ASC"}) {
      SCOPED_TRACE(c.what + " as STATS" + extension);
      Board board;
      const std::string bulletin = board.file("text/STATS" + extension);
      fs::remove(bulletin);
      if (!c.make(bulletin)) {
        std::cout << "skipped \"" << c.what << "\": the system does not let the test make one\n";
        break;
      }
      const std::string kind = contentsOf(board.file("text"))["STATS" + extension];
      support::RunningProgram program(board.path(), board.command());
      ProgramRun run = program.wait(patience);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, "talvenmark-stats: cannot replace text/STATS" + extension + ": " + c.reason + "\n");
      EXPECT_NE(run.out.find(support::printedLines(support::failureScreenLines)), std::string::npos) << run.out;
      EXPECT_EQ(run.out.find("Birthdays"), std::string::npos) << run.out;
      EXPECT_EQ(contentsOf(board.file("text"))["STATS" + extension], kind);
      EXPECT_EQ(hiddenNamesIn(board.file("text")), std::vector<std::string>{});
    }
  }
}

// Last night's ANSI bulletin is kept until the plain one stands, so that
// the ANSI one can go back if the plain one cannot follow: traded out in one
// step where the file system can, else linked, else copied. Each way, a good
// run leaves the new pair alone, and a plain bulletin that cannot follow
// leaves last night's pair.
TEST(BulletinReplacement, LastNightsAnsiIsKeptWhicheverWayTheFileSystemAllows) {
  const std::string longBase = "text/" + std::string(243, 'S');
  struct Case {
    std::string what;
    std::string refused;  // the calls refused, as tests/support/refusing_calls.cc reads them
    std::string bulletinBase = "text/STATS";
    bool ansiIsALink = false;
  } cases[] = {
      {"traded out", ""},
      {"linked, where two names cannot be traded", "renameat2=22"},
      {"copied, where it cannot be linked either", "renameat2=22,linkat=1"},
      {"a link, copied as a link", "renameat2=22,linkat=1", "text/STATS", true},
      {"a bulletin base of 243 characters, the longest that leaves room for the hidden names", "", longBase},
  };
  for (const Case& c : cases) {
    for (bool plainFollows : {true, false}) {
      SCOPED_TRACE(c.what + (plainFollows ? "" : ", the plain bulletin refused"));
      Board board(c.bulletinBase);
      if (c.ansiIsALink) {
        writeFile(board.file("text/HOST.ANS"), lastNightsAnsi);
        fs::remove(board.ansi());
        fs::create_symlink("HOST.ANS", board.ansi());
      }
      const auto lastNight = contentsOf(board.file("text"));
      std::string refused = c.refused;
      if (!plainFollows) {
        refused += (refused.empty() ? "renameat@" : ",renameat@") + fs::path(board.plain()).filename().string() + "=5";
      }
      ProgramRun run =
          support::RunningProgram(board.path(), support::withRefusedCalls(refused, board.command())).wait(patience);
      if (plainFollows) {
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err.starts_with("talvenmark-stats: warning: " + c.bulletinBase +
                                      ".ANS was a symbolic link to \"HOST.ANS\": "),
                  c.ansiIsALink)
            << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), c.ansiIsALink ? 1 : 0) << run.err;
        EXPECT_TRUE(S_ISREG(statusOf(board.ansi()).st_mode));
        EXPECT_NE(readFile(board.ansi()), lastNightsAnsi);
        EXPECT_NE(readFile(board.plain()), lastNightsPlain);
        auto expected = lastNight;
        expected.erase(fs::path(board.ansi()).filename().string());
        expected.erase(fs::path(board.plain()).filename().string());
        auto left = contentsOf(board.file("text"));
        left.erase(fs::path(board.ansi()).filename().string());
        left.erase(fs::path(board.plain()).filename().string());
        EXPECT_EQ(left, withLockFile(expected, c.bulletinBase));
      } else {
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "talvenmark-stats: cannot replace " + c.bulletinBase + ".ASC: Input/output error\n");
        EXPECT_EQ(contentsOf(board.file("text")), withLockFile(lastNight, c.bulletinBase));
      }
    }
  }
}

// Where the plain bulletin cannot follow and the ANSI one cannot go back
// either, last night's ANSI bulletin is the only copy left: it stays where
// it was kept, and the line on standard error says where; under the
// temporary's name where, traded out, it could not even take its kept one.
TEST(BulletinReplacement, WhereLastNightsAnsiCannotGoBackItStaysWhereTheLineSays) {
  struct Case {
    std::string what;
    std::string refused;
    std::string keptName;  // a pattern
  } cases[] = {
      {"kept under its kept name", "renameat@STATS.ASC=5,renameat@STATS.ANS=5", "\\.STATS\\.ANS~[A-Za-z0-9]{6}"},
      {"left under the temporary's name", "renameat=5", "\\.STATS\\.ANS\\.[A-Za-z0-9]{6}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board board;
    const std::vector<std::string> command = support::withRefusedCalls(c.refused, board.command());
    ProgramRun run = support::RunningProgram(board.path(), command).wait(patience);
    EXPECT_EQ(run.status, 1);
    std::smatch kept;
    ASSERT_TRUE(std::regex_match(run.err, kept,
                                 std::regex("talvenmark-stats: cannot replace text/STATS.ASC: Input/output error; the "
                                            "new text/STATS.ANS stays, and the old one is kept as "
                                            "text/(" +
                                            c.keptName + ")\n")))
        << run.err;
    EXPECT_EQ(readFile(board.file("text/" + kept[1].str())), lastNightsAnsi);
    EXPECT_NE(readFile(board.ansi()), lastNightsAnsi);
    EXPECT_EQ(readFile(board.plain()), lastNightsPlain);
    EXPECT_EQ(fileNamesIn(board.file("text")),
              (std::vector<std::string>{kept[1].str(), ".STATS.lock", "STATS.ANS", "STATS.ASC"}));
  }
}

// The old ANSI bulletin belongs to the host, readable by nobody else, and
// protected hard links keep the runner from linking it: the two names are
// traded all the same, whoever owns it.
TEST(BulletinReplacement, LastNightsAnsiIsKeptWhoeverOwnsIt) {
  if (!runAsRoot()) GTEST_SKIP() << "needs root, to run the program as nobody beside root's bulletins";
  Board board;
  board.openToOthers();
  fs::permissions(board.file("text"), fs::perms::all);
  ::chmod(board.ansi().c_str(), 0600);
  ProgramRun run = support::RunningProgram(board.path(), asAccount(nobody, "", board.command())).wait(patience);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(readFile(board.ansi()), lastNightsAnsi);
  EXPECT_NE(readFile(board.plain()), lastNightsPlain);
  EXPECT_EQ(fileNamesIn(board.file("text")), pairAndLock);
}

// Where neither trading names nor a link is possible, the old ANSI bulletin
// is kept by a copy, of no more than a bulletin can be: a larger old file
// (here one that takes no room) fails the run before anything is replaced,
// rather than fill the disk with its copy.
TEST(BulletinReplacement, ACopyOfLastNightsAnsiIsOfABulletinsSizeAtMost) {
  constexpr off_t limit = off_t{8} << 20;
  struct Case {
    off_t size;
    bool kept;
  } cases[] = {{limit, true}, {limit + 1, false}, {off_t{8} << 30, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    Board board;
    ASSERT_EQ(::truncate(board.ansi().c_str(), c.size), 0);
    const ino_t lastNight = statusOf(board.ansi()).st_ino;
    ProgramRun run =
        support::RunningProgram(board.path(), support::withRefusedCalls("renameat2=22,linkat=1", board.command()),
                                {.fileSizeBytes = rlim_t{1} << 30})
            .wait(patience);
    if (c.kept) {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_NE(statusOf(board.ansi()).st_ino, lastNight);
    } else {
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err,
                "talvenmark-stats: cannot replace text/STATS.ANS: the old file is larger than 8 MiB, too large to "
                "keep a copy of\n");
      EXPECT_EQ(statusOf(board.ansi()).st_ino, lastNight);
      EXPECT_EQ(statusOf(board.ansi()).st_size, c.size);
      EXPECT_EQ(readFile(board.plain()), lastNightsPlain);
    }
    EXPECT_EQ(fileNamesIn(board.file("text")), pairAndLock);
  }
}

// What stands in the old bulletin's place is looked at again when the pair
// is replaced: a pipe that took the name while the run worked is neither
// traded out nor linked, and a copy, made of a regular file only, does not
// open it.
TEST(BulletinReplacement, APipeInLastNightsPlaceAtTheEndIsNotCopied) {
  for (const std::string refused : {"", "renameat2=22", "renameat2=22,linkat=1"}) {
    SCOPED_TRACE("refused: " + refused);
    Board board;
    HeldRun held(board, support::withRefusedCalls(refused, board.command()));
    ASSERT_TRUE(held.atTheUserBase());
    fs::remove(board.ansi());
    ASSERT_EQ(::mkfifo(board.ansi().c_str(), 0644), 0);
    ProgramRun run = held.finish();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "talvenmark-stats: cannot replace text/STATS.ANS: not a regular file\n");
    EXPECT_TRUE(S_ISFIFO(statusOf(board.ansi()).st_mode));
    EXPECT_EQ(readFile(board.plain()), lastNightsPlain);
    EXPECT_EQ(hiddenNamesIn(board.file("text")), std::vector<std::string>{".STATS.lock"});
  }
}

TEST(BulletinReplacement, ABulletinBaseTooLongForTheTemporariesFailsBeforeReplacingAnything) {
  const std::string base = "text/" + std::string(244, 'S');
  Board board(base);
  ProgramRun run = board.run({"/1"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "talvenmark-stats: cannot create " + base + ".ANS: File name too long\n");
  EXPECT_EQ(run.out.find("Birthdays"), std::string::npos) << run.out;
  EXPECT_EQ(readFile(board.ansi()), lastNightsAnsi);
  EXPECT_EQ(readFile(board.plain()), lastNightsPlain);
  EXPECT_EQ(hiddenNamesIn(board.file("text")), std::vector<std::string>{});
}

// A temporary that cannot be given the old bulletin's attributes is taken
// away at once: the run fails with nothing beside last night's pair.
TEST(BulletinReplacement, ATemporaryThatCannotTakeTheOldAttributesLeavesNothing) {
  Board board;
  const auto lastNight = contentsOf(board.file("text"));
  ProgramRun run =
      support::RunningProgram(board.path(), support::withRefusedCalls("fchmod=5", board.command())).wait(patience);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "talvenmark-stats: cannot create text/STATS.ANS: Input/output error\n");
  EXPECT_EQ(run.out.find("Birthdays"), std::string::npos) << run.out;
  EXPECT_EQ(contentsOf(board.file("text")), lastNight);
}

// Whoever holds the lock of the pair, a run waits for it before it replaces
// anything, and then finishes: held here by the test, the way another run
// would hold it, with the lock the file system gives (flock(), or a lock of
// the whole file where that is refused). The lock file needs no read right
// on the directory; where it cannot be opened at all, the run goes on, and
// says so.
TEST(BulletinReplacement, TheLockKeepsARunWaitingUntilItIsLetGo) {
  if (!runAsRoot()) GTEST_SKIP() << "needs root, to run the program as an account that may not read the directory";
  enum class Holding { nothing, flock, recordLock };
  struct Case {
    std::string what;
    bool asNobody;                       // in a bulletin directory that nobody may write but not read
    std::optional<uid_t> lockFileOwner;  // none: no lock file yet
    std::string refused;
    Holding holding;
    std::string err;
  } cases[] = {
      {"a lock file another run holds", false, 0, "", Holding::flock, ""},
      {"a lock of the whole file, where flock() is refused", false, 0, "flock=37", Holding::recordLock, ""},
      {"the account's own lock file, where it may not read the directory", true, nobody, "", Holding::flock, ""},
      {"a lock file made, where there is none", true, std::nullopt, "", Holding::nothing, ""},
      {"none, where the lock file is another account's", true, 0, "", Holding::nothing,
       "talvenmark-stats: warning: cannot lock text/.STATS.lock: Permission denied; runs at the same time may mix "
       "their bulletins\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board board;
    const std::string lockFile = board.file("text/.STATS.lock");
    if (c.lockFileOwner) {
      writeFile(lockFile, "");
      ASSERT_EQ(::chmod(lockFile.c_str(), 0600), 0);
      ASSERT_EQ(::chown(lockFile.c_str(), *c.lockFileOwner, *c.lockFileOwner), 0);
    }
    std::vector<std::string> command = board.command();
    if (!c.refused.empty()) command = support::withRefusedCalls(c.refused, command);
    if (c.asNobody) {
      board.openToOthers();
      ::chmod(board.file("text").c_str(), 0733);
      command = asAccount(nobody, "", command);
    }
    std::optional<HeldLock> held;
    if (c.holding != Holding::nothing) held.emplace(lockFile, c.holding == Holding::recordLock);
    support::RunningProgram program(board.path(), command);
    if (held) {
      EXPECT_TRUE(waitFor(program, [&] { return hasOpen(program.pid(), lockFile); }))
          << "the run did not wait for the lock";
      EXPECT_EQ(readFile(board.ansi()), lastNightsAnsi);
      EXPECT_EQ(readFile(board.plain()), lastNightsPlain);
      held.reset();
    }
    ProgramRun run = program.wait(patience);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, c.err);
    EXPECT_NE(readFile(board.ansi()), lastNightsAnsi);
    EXPECT_NE(readFile(board.plain()), lastNightsPlain);
    ::chmod(board.file("text").c_str(), 0755);
    EXPECT_EQ(fileNamesIn(board.file("text")), pairAndLock);
  }
}

// A lock held by another process for longer than a run waits (30 seconds;
// here on a clock that runs a hundred times faster) ends the run in the
// trap with one line, and the pair the callers see is last night's.
TEST(BulletinReplacement, ALockHeldTooLongEndsTheRunWithNothingReplaced) {
  Board board;
  const std::string lockFile = board.file("text/.STATS.lock");
  writeFile(lockFile, "");
  const HeldLock held(lockFile);
  ProgramRun run =
      support::RunningProgram(board.path(), support::withTheClockSpedUp(100, board.command())).wait(patience);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "talvenmark-stats: cannot lock text/.STATS.lock: another process holds it\n");
  EXPECT_NE(run.out.find(support::printedLines(support::failureScreenLines)), std::string::npos) << run.out;
  expectLastNightsPair(board);
  EXPECT_EQ(fileNamesIn(board.file("text")), pairAndLock);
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
        support::RunningProgram one(board.path(), commands[0]);
        support::RunningProgram other(board.path(), commands[1]);
        // Time for both to reach the pipe; one that comes later only meets
        // the other less often.
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        (void)!::write(gateFd, "\n\n", 2);
        ProgramRun oneRun = one.wait();
        ProgramRun otherRun = other.wait();
        if (oneRun.status != 0 || otherRun.status != 0) ++failedRuns;
        Pair left = {readFile(board.ansi()), readFile(board.plain())};
        if (left != alone[0] && left != alone[1]) ++mixed;
        if (fileNamesIn(board.file("text")) != pairAndLock) ++leftOver;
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

// Gives each hidden name in `directory` the time of `minutesAgo` as its
// last change; a link its own.
void lastModified(const std::string& directory, std::time_t minutesAgo) {
  const std::time_t then = std::time(nullptr) - minutesAgo * 60;
  for (const std::string& name : hiddenNamesIn(directory)) {
    const struct timespec times[2] = {{then, 0}, {then, 0}};
    if (::utimensat(AT_FDCWD, (directory + "/" + name).c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
      throw std::runtime_error("cannot date " + name);
    }
  }
}

// A run killed outright (SIGKILL, the OOM killer, a power cut) leaves its
// temporaries, and at the wrong moment last night's ANSI bulletin under its
// kept name. A later run removes them once they are an hour old, under the
// lock, before it writes anything, and says what it removed; a link by such
// a name too. Younger ones may be a run's still at work, and names of other
// kinds, or another account's files, are not the run's to remove.
TEST(BulletinReplacement, WhatAKilledRunLeftIsRemovedOnceItIsAnHourOld) {
  Board board;
  {
    HeldRun killed(board, board.command());
    ASSERT_TRUE(killed.atTheUserBase());
    ::kill(killed.program().pid(), SIGKILL);
    killed.program().wait();
  }
  fs::remove(board.file("data/USER.DAT"));
  fs::copy_file(TALVENMARK_EXAMPLES "/board/data/USER.DAT", board.file("data/USER.DAT"));
  const std::vector<std::string> temporaries = hiddenNamesIn(board.file("text"));
  ASSERT_EQ(temporaries.size(), 2u);
  std::vector<std::string> others = {".OTHER.ANS.Ab12Cd", ".STATS.ANS.Ab12Cd.old", ".STATS.ANS~Ab1"};
  for (const std::string& name : others) writeFile(board.file("text/" + name), "");
  if (runAsRoot()) {
    others.push_back(".STATS.ANS.Others");
    writeFile(board.file("text/.STATS.ANS.Others"), "");
    ASSERT_EQ(::chown(board.file("text/.STATS.ANS.Others").c_str(), plantingUser, plantingUser), 0);
  }
  writeFile(board.file("text/.STATS.ANS~Zy98Xw"), lastNightsAnsi);
  fs::create_symlink("STATS.ASC", board.file("text/.STATS.ASC.Link01"));

  // Younger than an hour: they stay.
  lastModified(board.file("text"), 59);
  const std::vector<std::string> young = hiddenNamesIn(board.file("text"));
  ProgramRun youngRun = board.run({"/1"});
  ASSERT_EQ(youngRun.status, 0) << youngRun.err;
  EXPECT_EQ(youngRun.err, "");
  std::vector<std::string> youngAndLock = young;
  youngAndLock.push_back(".STATS.lock");
  std::sort(youngAndLock.begin(), youngAndLock.end());
  EXPECT_EQ(hiddenNamesIn(board.file("text")), youngAndLock);

  lastModified(board.file("text"), 61);
  const std::vector<std::string> old = hiddenNamesIn(board.file("text"));
  std::optional<HeldLock> held(std::in_place, board.file("text/.STATS.lock"));
  support::RunningProgram program(board.path(), board.command());
  EXPECT_TRUE(waitFor(program, [&] { return hasOpen(program.pid(), board.file("text/.STATS.lock")); }))
      << "the run removed without the lock";
  EXPECT_EQ(hiddenNamesIn(board.file("text")), old) << "the run wrote before it removed";
  held.reset();
  ProgramRun run = program.wait(patience);
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<std::string> removed = {temporaries[0], ".STATS.ANS~Zy98Xw"};
  std::vector<std::string> plainRemoved = {temporaries[1], ".STATS.ASC.Link01"};
  std::sort(plainRemoved.begin(), plainRemoved.end());
  removed.insert(removed.end(), plainRemoved.begin(), plainRemoved.end());
  std::string lines;
  for (const std::string& name : removed) {
    lines += "talvenmark-stats: removed text/" + name + ", left behind by a run that did not end\n";
  }
  EXPECT_EQ(run.err, lines);
  std::vector<std::string> left = others;
  left.insert(left.end(), pairAndLock.begin(), pairAndLock.end());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(fileNamesIn(board.file("text")), left);
}

// What the sweep says is shown as every line of standard error shows a
// path; and where the lock cannot be had (a board account's run beside
// root's lock file), nothing is removed, and each file left is named.
TEST(BulletinReplacement, TheSweepRemovesOnlyUnderTheLockAndSaysWhatItDid) {
  if (!runAsRoot()) GTEST_SKIP() << "needs root, to run the program as a board account";
  struct Case {
    std::string what;
    std::string directory;  // of the bulletins
    std::string shown;      // the same on standard error
    bool lockRefused;
  } cases[] = {
      {"the lock had", "text", "text", false},
      {"a C1 control in the directory's name", "te\xC2\x9Bxt", "te\\xc2\\x9bxt", false},
      {"the lock refused", "text", "text", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board board(c.directory + "/STATS");
    board.openToOthers();
    fs::permissions(board.file(c.directory), fs::perms::all);
    std::vector<std::string> command = board.command();
    if (c.lockRefused) {
      writeFile(board.file(c.directory + "/.STATS.lock"), "");
      ::chmod(board.file(c.directory + "/.STATS.lock").c_str(), 0600);
      command = asAccount(nobody, "", command);
    }
    const std::vector<std::string> leftovers = {".STATS.ANS.Ab12Cd", ".STATS.ASC~Zy98Xw"};
    for (const std::string& name : leftovers) {
      writeFile(board.file(c.directory + "/" + name), "");
      if (c.lockRefused) {
        ASSERT_EQ(::chown(board.file(c.directory + "/" + name).c_str(), nobody, nobody), 0);
      }
    }
    lastModified(board.file(c.directory), 61);
    ProgramRun run = support::RunningProgram(board.path(), command).wait(patience);
    EXPECT_EQ(run.status, 0) << run.err;
    std::string lines;
    const std::string refusal = "cannot lock " + c.shown + "/.STATS.lock: Permission denied";
    for (const std::string& name : leftovers) {
      lines += c.lockRefused
                   ? "talvenmark-stats: warning: " + refusal + "; " + c.shown + "/" + name +
                         ", left behind by a run that did not end, stays\n"
                   : "talvenmark-stats: removed " + c.shown + "/" + name + ", left behind by a run that did not end\n";
    }
    if (c.lockRefused) {
      lines += "talvenmark-stats: warning: " + refusal + "; runs at the same time may mix their bulletins\n";
    }
    EXPECT_EQ(run.err, lines);
    std::vector<std::string> left = pairAndLock;
    if (c.lockRefused) left.insert(left.begin(), leftovers.begin(), leftovers.end());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(fileNamesIn(board.file(c.directory)), left);
  }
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

// The host's own account and group, which are not the ones the test runs as.
constexpr uid_t hostUser = 1234;
constexpr gid_t hostGroup = 5678;

// The board as the host keeps it: its bulletins the host's, 0660, in a
// directory its group may write.
void giveToTheHost(const Board& board) {
  board.openToOthers();
  ASSERT_EQ(::chown(board.file("text").c_str(), 0, hostGroup), 0);
  ASSERT_EQ(::chmod(board.file("text").c_str(), 0775), 0);
  for (const std::string& bulletin : {board.ansi(), board.plain()}) {
    ASSERT_EQ(::chown(bulletin.c_str(), hostUser, hostGroup), 0);
    ASSERT_EQ(::chmod(bulletin.c_str(), 0660), 0);
  }
}

// A run over the host's bulletins must leave files the host can still read
// and write: a root run gives them the old owner and group, a board
// account's run, which may give a file no other owner, keeps their group,
// which it is in.
TEST(BulletinReplacement, ARunKeepsTheOldBulletinsOwnerOrGroup) {
  if (!runAsRoot()) GTEST_SKIP() << "needs root, to give files away and to run as a board account";
  struct Case {
    std::string what;
    std::vector<std::string> as;  // before the program: who runs it
    uid_t owner;                  // of the new bulletins
  } cases[] = {
      {"root", {}, hostUser},
      {"a board account in the host's group", asAccount(4321, std::to_string(hostGroup), {}), 4321},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board board;
    ASSERT_NO_FATAL_FAILURE(giveToTheHost(board));
    std::vector<std::string> command = c.as;
    for (const std::string& word : board.command()) command.push_back(word);
    ProgramRun run = support::RunningProgram(board.path(), command).wait(patience);
    ASSERT_EQ(run.status, 0) << run.err;
    for (const std::string& bulletin : {board.ansi(), board.plain()}) {
      SCOPED_TRACE(bulletin);
      struct stat status = statusOf(bulletin);
      EXPECT_NE(readFile(bulletin), lastNightsAnsi);
      EXPECT_EQ(status.st_uid, c.owner);
      EXPECT_EQ(status.st_gid, hostGroup);
      EXPECT_EQ(status.st_mode & 07777, 0660u);
    }
  }
}

// A root run gives each temporary the owner of the old bulletin it
// replaces, so what a killed root run left is theirs: a later root run
// sweeps it too, whichever of the two owns it, while another account's
// files by the same names stay.
TEST(BulletinReplacement, ARootRunSweepsWhatARootRunLeftUnderTheBulletinsOwners) {
  if (!runAsRoot()) GTEST_SKIP() << "needs root, to give files away";
  Board board;
  ASSERT_NO_FATAL_FAILURE(giveToTheHost(board));
  constexpr uid_t plainOwner = hostUser + 1;
  ASSERT_EQ(::chown(board.plain().c_str(), plainOwner, hostGroup), 0);
  const std::pair<std::string, uid_t> hosts[] = {{".STATS.ANS.Ab12Cd", hostUser}, {".STATS.ASC~Zy98Xw", plainOwner}};
  const std::string others = ".STATS.ANS.Others";
  for (const auto& [name, owner] : hosts) {
    writeFile(board.file("text/" + name), "");
    ASSERT_EQ(::chown(board.file("text/" + name).c_str(), owner, hostGroup), 0);
  }
  writeFile(board.file("text/" + others), "");
  ASSERT_EQ(::chown(board.file("text/" + others).c_str(), plantingUser, plantingUser), 0);
  lastModified(board.file("text"), 61);
  ProgramRun run = support::RunningProgram(board.path(), board.command()).wait(patience);
  ASSERT_EQ(run.status, 0) << run.err;
  std::string lines;
  for (const auto& [name, owner] : hosts) {
    lines += "talvenmark-stats: removed text/" + name + ", left behind by a run that did not end\n";
  }
  EXPECT_EQ(run.err, lines);
  std::vector<std::string> left = pairAndLock;
  left.push_back(others);
  std::sort(left.begin(), left.end());
  EXPECT_EQ(fileNamesIn(board.file("text")), left);
}

// The lock file is made as the bulletins are, with their owner and group,
// and open to nobody else: a root run and the board account's run, in the
// bulletins' group, share it; no other account can open it, and so none
// can keep the runs waiting.
TEST(BulletinReplacement, TheLockFileIsTheBulletinsWritersAlone) {
  if (!runAsRoot()) GTEST_SKIP() << "needs root, to give files away and to run as a board account";
  Board board;
  ASSERT_NO_FATAL_FAILURE(giveToTheHost(board));
  const std::string lockFile = board.file("text/.STATS.lock");
  struct Run {
    std::string who;
    std::vector<std::string> command;
  } runs[] = {
      {"root", board.command()},
      {"the board account", asAccount(4321, std::to_string(hostGroup), board.command())},
      {"root again", board.command()},
  };
  for (const Run& r : runs) {
    SCOPED_TRACE(r.who);
    ProgramRun run = support::RunningProgram(board.path(), r.command).wait(patience);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const struct stat status = statusOf(lockFile);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(status.st_uid, hostUser);
    EXPECT_EQ(status.st_gid, hostGroup);
    EXPECT_EQ(status.st_mode & 07777, 0660u);
  }
  // Nobody, who may read the directory, cannot even open it.
  ProgramRun nobodysTry =
      support::RunningProgram(board.path(), asAccount(nobody, "", {"flock", "-n", "-s", lockFile, "true"}))
          .wait(patience);
  EXPECT_NE(nobodysTry.status, 0);
}

// Whatever an account that may write the bulletin directory plants as the
// lock file, a run neither follows it nor waits on it: it cannot lock, says
// so, and goes on; what was planted, and anything it points to, stays.
TEST(BulletinReplacement, ALockFileThatIsNoFileIsNeitherFollowedNorWaitedOn) {
  struct Case {
    std::string what;
    std::function<void(const Board&)> plant;
    bool asBoardAccount;
  } cases[] = {
      {"a link to root's file elsewhere",
       [](const Board& b) { fs::create_symlink("../private/secret", b.file("text/.STATS.lock")); }, false},
      {"a link to a file not yet there",
       [](const Board& b) { fs::create_symlink("../private/NEW", b.file("text/.STATS.lock")); }, false},
      {"a directory", [](const Board& b) { fs::create_directory(b.file("text/.STATS.lock")); }, false},
      {"another account's named pipe, which the run may read but not write",
       [](const Board& b) {
         ASSERT_EQ(::mkfifo(b.file("text/.STATS.lock").c_str(), 0644), 0);
         ASSERT_EQ(::lchown(b.file("text/.STATS.lock").c_str(), plantingUser, plantingUser), 0);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!runAsRoot()) {
      std::cout << "skipped \"" << c.what << "\": it needs root, to plant another account's files\n";
      continue;
    }
    Board board;
    fs::create_directory(board.file("private"));
    writeFile(board.file("private/secret"), "root's own\n");
    ::chmod(board.file("private/secret").c_str(), 0600);
    std::vector<std::string> command = board.command();
    if (c.asBoardAccount) {
      board.openToOthers();
      fs::permissions(board.file("text"), fs::perms::all);
      command = asAccount(nobody, "", command);
    }
    c.plant(board);
    const auto planted = contentsOf(board.file("text"))[".STATS.lock"];
    const auto privateBefore = contentsOf(board.file("private"));
    ProgramRun run = support::RunningProgram(board.path(), command).wait(patience);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err,
              "talvenmark-stats: warning: cannot lock text/.STATS.lock: not a regular file; runs at the same time "
              "may mix their bulletins\n");
    EXPECT_NE(readFile(board.ansi()), lastNightsAnsi);
    EXPECT_EQ(contentsOf(board.file("text"))[".STATS.lock"], planted);
    EXPECT_EQ(contentsOf(board.file("private")), privateBefore);
    EXPECT_EQ(fileNamesIn(board.file("text")), pairAndLock);
  }
}

// A board account's run in a sticky directory of root's (1777) beside
// another account's bulletins, which it may write but may not rename over:
// it fails before any section, and makes nothing it could not take away
// again, no kept link above all. Its own bulletins it replaces.
TEST(BulletinReplacement, InAStickyDirectoryOnlyNamesTheRunMayReplaceAreReplaced) {
  if (!runAsRoot()) GTEST_SKIP() << "needs root, to run the program as a board account";
  struct Case {
    std::string what;
    uid_t bulletinsOwner;
    std::string err;  // empty: the run succeeds
  } cases[] = {
      {"another account's bulletins", plantingUser,
       "talvenmark-stats: cannot replace text/STATS.ANS: Operation not permitted\n"},
      {"the board account's own bulletins", nobody, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board board;
    board.openToOthers();
    fs::permissions(board.file("text"), fs::perms::all | fs::perms::sticky_bit);
    for (const std::string& bulletin : {board.ansi(), board.plain()}) {
      ASSERT_EQ(::chown(bulletin.c_str(), c.bulletinsOwner, c.bulletinsOwner), 0);
      ASSERT_EQ(::chmod(bulletin.c_str(), 0666), 0);
    }
    ProgramRun run = support::RunningProgram(board.path(), asAccount(nobody, "", board.command())).wait(patience);
    if (c.err.empty()) {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(fileNamesIn(board.file("text")), pairAndLock);
    } else {
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, c.err);
      EXPECT_EQ(run.out.find("Birthdays"), std::string::npos) << run.out;
      expectLastNightsPair(board);
      EXPECT_EQ(fileNamesIn(board.file("text")), (std::vector<std::string>{"STATS.ANS", "STATS.ASC"}));
    }
  }
}

// Files made where none stood before take the mode the umask leaves, as a
// sysop's group-friendly umask means them to: the bulletins and scores.fmt
// 0666 without its bits, the lock file its owner's and, where the group may
// write the bulletins, the group's.
TEST(BulletinReplacement, NewFilesTakeTheModeTheUmaskLeaves) {
  struct Case {
    std::string umask;
    unsigned made;
    unsigned lock;
  } cases[] = {{"022", 0644, 0600}, {"002", 0664, 0660}, {"000", 0666, 0660}};
  for (const Case& c : cases) {
    SCOPED_TRACE("umask " + c.umask);
    Board board;
    fs::remove(board.ansi());
    fs::remove(board.plain());
    std::vector<std::string> command = {"sh", "-c", "umask " + c.umask + " && exec \"$@\"", "sh"};
    for (const std::string& word : board.command({"/1", "/3"})) command.push_back(word);
    ProgramRun run = support::RunningProgram(board.path(), command).wait(patience);
    ASSERT_EQ(run.status, 0) << run.err;
    for (const std::string& file : {board.ansi(), board.plain(), board.file("scores.fmt")}) {
      EXPECT_EQ(statusOf(file).st_mode & 07777, c.made) << file;
    }
    EXPECT_EQ(statusOf(board.file("text/.STATS.lock")).st_mode & 07777, c.lock);
  }
}

// A signal ends the run in the commit only while nothing is replaced yet;
// once the first name is, the run goes on to the new pair, and says that the
// signal came too late to stop it.
TEST(BulletinReplacement, ASignalDuringTheCommitEndsTheRunOnlyBeforeTheFirstRename) {
  struct Case {
    std::string what;
    std::string refused;
    bool ends;
  } cases[] = {
      {"while the lock is taken", "flock=signal15", true},
      {"as last night's ANSI bulletin is linked to be kept", "renameat2=22,linkat=signal15", true},
      {"as last night's ANSI bulletin is traded out", "renameat2@STATS.ANS=signal15", false},
      {"as the plain bulletin takes its place", "renameat@STATS.ASC=signal15", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board board;
    ProgramRun run =
        support::RunningProgram(board.path(), support::withRefusedCalls(c.refused, board.command())).wait(patience);
    if (c.ends) {
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, "talvenmark-stats: interrupted: Terminated\n");
      expectLastNightsPair(board);
    } else {
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.err,
                "talvenmark-stats: warning: Terminated came too late to stop the run: the new bulletins stand\n");
      EXPECT_NE(readFile(board.ansi()), lastNightsAnsi);
      EXPECT_NE(readFile(board.plain()), lastNightsPlain);
    }
    EXPECT_EQ(fileNamesIn(board.file("text")), pairAndLock);
  }
}

// A hidden name the run made and then cannot remove is named: at the end
// of the failure line, or, where the new pair stands, in a warning.
TEST(BulletinReplacement, AHiddenNameThatCannotBeRemovedIsNamed) {
  struct Case {
    std::string what;
    std::string refused;
    int status;
    std::string line;  // a pattern; the hidden name in its first group
  } cases[] = {
      {"the plain temporary, the plain bulletin refused", "renameat@STATS.ASC=5,unlinkat=1", 1,
       "talvenmark-stats: cannot replace text/STATS.ASC: Input/output error; text/(\\.STATS\\.ASC\\.[A-Za-z0-9]{6}) "
       "cannot be removed and stays\n"},
      {"last night's ANSI bulletin, kept as a link", "renameat2=22,unlinkat=1", 0,
       "talvenmark-stats: warning: text/(\\.STATS\\.ANS~[A-Za-z0-9]{6}), the old ANSI bulletin kept while the pair "
       "was replaced, cannot be removed and stays\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board board;
    ProgramRun run =
        support::RunningProgram(board.path(), support::withRefusedCalls(c.refused, board.command())).wait(patience);
    EXPECT_EQ(run.status, c.status);
    std::smatch named;
    ASSERT_TRUE(std::regex_match(run.err, named, std::regex(c.line))) << run.err;
    std::vector<std::string> left = pairAndLock;
    left.insert(left.begin(), named[1].str());
    EXPECT_EQ(fileNamesIn(board.file("text")), left);
  }
}

}  // namespace
}  // namespace talvenmark
