/*
 * Runs replacements of a bulletin on files in temporary directories and judges them by what is
 * left there: the target's bytes, the names beside it, the mode bits. The usual path is to
 * construct, write through file(), close(), then replace() or replaceKeepingTheOld(), often in an
 * inner block so that the destructor has cleaned up before the names are listed. Other cases call
 * the static checkTarget() and leftovers(), which need no replacement object. Links, modes,
 * sockets and file times rest on POSIX calls, so those cases are built only outside Windows.
 */
#include "bulletin/replacement_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "base/failure.h"
#include "support/temp_dir.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace talvenmark {
namespace {

namespace fs = std::filesystem;
using support::fileNamesIn;
using support::readFile;
using support::TempDir;
using support::writeFile;

// A temporary directory opened as the bulletin directory.
struct BulletinDirectory {
  // Declared first because `opened` is initialised from its path, and members are set up in the
  // order they are declared.
  TempDir dir;
  Directory opened{dir.file("")};
};

TEST(ReplacementFile, ReplacesTheTargetOnlyWhenReplaced) {
  BulletinDirectory bulletins;
  // Longer than its replacement, so that new bytes written over the old ones would leave a tail of
  // the old text and fail the last comparison.
  writeFile(bulletins.dir.file("STATS.ANS"), "the old bulletin, longer than the new one\r\n");
  {
    ReplacementFile replacement(bulletins.opened, "STATS.ANS", "text/STATS.ANS");
    replacement.file().writeLine("new");
    EXPECT_EQ(readFile(bulletins.dir.file("STATS.ANS")), "the old bulletin, longer than the new one\r\n");
    replacement.close();
    replacement.replace();
  }
  EXPECT_EQ(readFile(bulletins.dir.file("STATS.ANS")), "new\r\n");
  EXPECT_EQ(fileNamesIn(bulletins.dir.path()), std::vector<std::string>{"STATS.ANS"});
}

TEST(ReplacementFile, LeavesNothingBehindWhenAbandoned) {
  BulletinDirectory bulletins;
  writeFile(bulletins.dir.file("STATS.ANS"), "old\r\n");
  {
    ReplacementFile replacement(bulletins.opened, "STATS.ANS", "text/STATS.ANS");
    // Neither close() nor replace() follows: the destructor's discard() first lets go of the open
    // file and then removes the temporary, as replaced_ is still false.
    replacement.file().write(std::string(200000, 'x'));
  }
  EXPECT_EQ(readFile(bulletins.dir.file("STATS.ANS")), "old\r\n");
  EXPECT_EQ(fileNamesIn(bulletins.dir.path()), std::vector<std::string>{"STATS.ANS"});
}

TEST(ReplacementFile, UndoPutsBackWhatTheTargetWas) {
  struct Case {
    std::string what;
    std::optional<std::string> previous;  // none: no target before
  } cases[] = {{"an earlier bulletin", "old\r\n"}, {"no bulletin yet", std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BulletinDirectory bulletins;
    if (c.previous) writeFile(bulletins.dir.file("STATS.ANS"), *c.previous);
    {
      ReplacementFile replacement(bulletins.opened, "STATS.ANS", "text/STATS.ANS");
      replacement.file().writeLine("new");
      replacement.close();
      // With an old file, undo() renames the kept one back over the new. Without one there is no
      // name to trade or link, keepTarget() notes that the target was absent, and undo() removes
      // the new file instead.
      replacement.replaceKeepingTheOld();
      EXPECT_EQ(readFile(bulletins.dir.file("STATS.ANS")), "new\r\n");
      EXPECT_TRUE(replacement.undo());
    }
    std::vector<std::string> left = c.previous ? std::vector<std::string>{"STATS.ANS"} : std::vector<std::string>{};
    EXPECT_EQ(fileNamesIn(bulletins.dir.path()), left);
    if (c.previous) {
      EXPECT_EQ(readFile(bulletins.dir.file("STATS.ANS")), *c.previous);
    }
  }
}

// Where the old file cannot go back, it is the only copy of last night's
// bulletin: it stays where it was kept, whatever else goes.
TEST(ReplacementFile, AnUndoThatFailsLeavesTheKeptFileWhereItSays) {
  BulletinDirectory bulletins;
  writeFile(bulletins.dir.file("STATS.ANS"), "old\r\n");
  std::string kept;
  {
    ReplacementFile replacement(bulletins.opened, "STATS.ANS", "text/STATS.ANS");
    replacement.close();
    replacement.replaceKeepingTheOld();
    // Nothing may take the place of a directory that holds a file.
    fs::remove(bulletins.dir.file("STATS.ANS"));
    fs::create_directory(bulletins.dir.file("STATS.ANS"));
    writeFile(bulletins.dir.file("STATS.ANS/inside"), "");
    // undo() gives up its claim on the kept file before it tries the rename, so after this refusal
    // neither the dropKept() below nor the destructor deletes the only old copy.
    EXPECT_FALSE(replacement.undo());
    kept = replacement.keptPath();
    replacement.dropKept();
  }
  // The kept name is the temporary's with the dot before the unique part changed:
  // ".STATS.ANS.Ab12Cd" becomes ".STATS.ANS~Ab12Cd".
  ASSERT_TRUE(kept.starts_with(bulletins.dir.file(".STATS.ANS~"))) << kept;
  EXPECT_EQ(readFile(kept), "old\r\n");
  EXPECT_EQ(fileNamesIn(bulletins.dir.path()).size(), 2u);
}

#ifndef _WIN32
// Windows files have no mode bits to keep.
TEST(ReplacementFile, KeepsTheModeOfTheFileItReplaces) {
  BulletinDirectory bulletins;
  writeFile(bulletins.dir.file("STATS.ANS"), "old\r\n");
  ::chmod(bulletins.dir.file("STATS.ANS").c_str(), 0644);
  {
    // The constructor takes the attributes from the file it finds at that moment, so the mode has
    // to be set before this line.
    ReplacementFile replacement(bulletins.opened, "STATS.ANS", "text/STATS.ANS");
    replacement.close();
    replacement.replace();
  }
  struct stat status;
  ASSERT_EQ(::stat(bulletins.dir.file("STATS.ANS").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0644u);
}

// A link in the target's place is a name like any other: it goes, and
// whatever it points to, a file elsewhere, nothing or another link, is
// neither written nor made nor looked at.
TEST(ReplacementFile, ALinkAtTheTargetIsReplacedAndWhatItPointsToIsLeftAlone) {
  struct Case {
    std::string what;
    std::string pointsTo;
  } cases[] = {
      {"a link to a file elsewhere", "../elsewhere/HOST"},
      {"a link to nothing yet", "../elsewhere/MISSING"},
      {"a circle of links", "STATS.ASC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir board;
    fs::create_directory(board.file("text"));
    fs::create_directory(board.file("elsewhere"));
    writeFile(board.file("elsewhere/HOST"), "root's own\r\n");
    ::chmod(board.file("elsewhere/HOST").c_str(), 0600);
    fs::create_symlink(c.pointsTo, board.file("text/STATS.ANS"));
    // In the last case this closes the circle, STATS.ANS to STATS.ASC and back; in the other two
    // STATS.ASC is a link to a link.
    fs::create_symlink("STATS.ANS", board.file("text/STATS.ASC"));
    Directory directory(board.file("text/"));
    // STATS.ASC goes first, while STATS.ANS is still a link: a write that followed it would end in
    // HOST, make MISSING or run round the circle.
    for (bool keeping : {false, true}) {
      ReplacementFile replacement(directory, keeping ? "STATS.ANS" : "STATS.ASC", "text/STATS");
      replacement.file().writeLine("new");
      replacement.close();
      if (keeping) {
        replacement.replaceKeepingTheOld();
        replacement.dropKept();
      } else {
        replacement.replace();
      }
    }
    for (const char* bulletin : {"text/STATS.ANS", "text/STATS.ASC"}) {
      // symlink_status() does not follow links, so a link that leads to a regular file would not
      // pass.
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(board.file(bulletin)))) << bulletin;
      EXPECT_EQ(readFile(board.file(bulletin)), "new\r\n") << bulletin;
    }
    EXPECT_EQ(fileNamesIn(board.file("text")), (std::vector<std::string>{"STATS.ANS", "STATS.ASC"}));
    EXPECT_EQ(fileNamesIn(board.file("elsewhere")), std::vector<std::string>{"HOST"});
    EXPECT_EQ(readFile(board.file("elsewhere/HOST")), "root's own\r\n");
    struct stat status;
    ASSERT_EQ(::stat(board.file("elsewhere/HOST").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
  }
}

// Anything but a file or a link in the target's place fails before a byte is
// written, and is never opened: a pipe would hold the run for ever.
TEST(ReplacementFile, OnlyAFileOrALinkCanBeReplaced) {
  TempDir dir;
  writeFile(dir.file("file"), "");
  fs::create_symlink("file", dir.file("link"));
  fs::create_directory(dir.file("directory"));
  ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
  const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  const std::string socketPath = dir.file("socket");
  // sun_path is a fixed array. A length strictly below its size leaves room for the closing zero,
  // which copy() does not add and the zeroed struct supplies.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  // Binding is what makes the socket's file, and closing the descriptor does not remove it.
  ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(listening);

  struct Case {
    std::string name;
    std::optional<EntryKind> kind;  // none: the failure's reason
    std::string reason;
  } cases[] = {
      {"missing", EntryKind::none, ""},
      {"file", EntryKind::file, ""},
      {"link", EntryKind::link, ""},
      {"directory", std::nullopt, "Is a directory"},
      {"pipe", std::nullopt, "not a regular file"},
      {"socket", std::nullopt, "not a regular file"},
  };
  const Directory directory(dir.file(""));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      // The target's text differs from the place the name is looked up in, so the message expected
      // below has to come from the `target` argument.
      EntryKind kind = ReplacementFile::checkTarget(directory, c.name, "text/" + c.name);
      EXPECT_TRUE(c.kind && kind == *c.kind);
    } catch (const Failure& failure) {
      EXPECT_FALSE(c.kind);
      EXPECT_EQ(failure.what(), "cannot replace text/" + c.name + ": " + c.reason);
    }
  }
}

// Of the old names of a replacement's own making: a link by such a name too,
// which the host never reads, but not another account's file, nor anything
// that holds other names.
TEST(ReplacementFile, LeftoversAreTheOldTemporariesAndKeptFilesOfTheirNameAndOwnersAlone) {
  TempDir dir;
  const std::time_t now = std::time(nullptr);
  enum class Made { file, link, othersFile };
  struct Case {
    // A match is a dot, the base name, a dot or "~", and six letters or digits: 1 + 9 + 1 + 6 = 17
    // characters for STATS.ANS. "Ab12C" makes 16 and "Ab12Cde" 18; "Ab_2Cd" has the length but not
    // the characters.
    std::string name;
    // Seconds before `now`. The cutoff is now - 3600, so 7200 is old enough to be listed and 600
    // is not.
    std::time_t age;
    bool leftover;
    Made made = Made::file;
  } cases[] = {
      {".STATS.ANS.Ab12Cd", 7200, true},
      {".STATS.ANS~Zz09aA", 7200, true},
      {".STATS.ANS.Link01", 7200, true, Made::link},
      {".STATS.ANS.Others", 7200, false, Made::othersFile},
      {".STATS.ANS.youngr", 600, false},
      {".STATS.ANS.Ab12C", 7200, false},
      {".STATS.ANS.Ab12Cde", 7200, false},
      {".STATS.ANS.Ab_2Cd", 7200, false},
      {".STATS.ASC.Ab12Cd", 7200, false},
      {"STATS.ANS.Ab12Cd", 7200, false},
      {".OTHER.ANS.Ab12Cd", 7200, false},
      {".STATS.ANSxAb12Cd", 7200, false},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    const std::string path = dir.file(c.name);
    if (c.made == Made::link) {
      fs::create_symlink("STATS.ANS", path);
    } else {
      writeFile(path, "");
    }
    // lchown() is tried for this one kind of case, and is refused without the right to give files
    // away; the case is then dropped, not failed.
    if (c.made == Made::othersFile && ::lchown(path.c_str(), 2345, 2345) != 0) {
      std::cout << "skipped \"" << c.name << "\": it needs root, to give the file away\n";
      fs::remove(path);
      continue;
    }
    const struct timespec times[2] = {{now - c.age, 0}, {now - c.age, 0}};
    // The link's own time has to be set: its target does not exist in this directory, so following
    // it would fail.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    if (c.leftover) expected.push_back(c.name);
  }
  // A directory by such a name is nobody's temporary.
  fs::create_directory(dir.file(".STATS.ANS.Dir123"));
  // As old as the leftovers, so that its kind alone keeps it out of the list.
  const struct timespec old[2] = {{now - 7200, 0}, {now - 7200, 0}};
  ::utimensat(AT_FDCWD, dir.file(".STATS.ANS.Dir123").c_str(), old, 0);

  const Directory directory(dir.file(""));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ReplacementFile::leftovers(directory, "STATS.ANS", now - 3600, {Directory::runner()}), expected);
}
#endif

TEST(ReplacementFile, FailsNamingTheTargetWhenItsDirectoryIsMissing) {
  TempDir dir;
  const Directory missing(dir.file("missing/"));
  try {
    ReplacementFile replacement(missing, "STATS.ANS", dir.file("missing/STATS.ANS"));
    FAIL() << "created a file in a directory that does not exist";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.action(), "cannot create");
    EXPECT_EQ(failure.path(), dir.file("missing/STATS.ANS"));
    EXPECT_EQ(failure.reason(), "No such file or directory");
  }
}

TEST(ReplacementFile, FailsNamingTheTargetWhenItCannotBeReplaced) {
  BulletinDirectory bulletins;
  fs::create_directory(bulletins.dir.file("STATS.ANS"));
  writeFile(bulletins.dir.file("STATS.ANS/inside"), "");
  // Constructing succeeds although a directory stands at the name: neither the constructor nor
  // replace() calls checkTarget(), so the refusal comes from the rename, after close().
  ReplacementFile replacement(bulletins.opened, "STATS.ANS", "text/STATS.ANS");
  replacement.close();
  try {
    replacement.replace();
    FAIL() << "replaced a directory";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.action(), "cannot replace");
    EXPECT_EQ(failure.path(), "text/STATS.ANS");
    // The reason ends the stderr line: a system text with its own line end
    // or full stop would break it.
    ASSERT_FALSE(failure.reason().empty());
    EXPECT_EQ(failure.reason().find_first_of("\r\n"), std::string::npos) << failure.reason();
    EXPECT_NE(failure.reason().back(), '.') << failure.reason();
  }
}

}  // namespace
}  // namespace talvenmark
