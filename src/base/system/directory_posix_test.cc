#include "base/system/directory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/failure.h"
#include "support/file_marks.h"
#include "support/temp_dir.h"

namespace talvenmark {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using State = DirectoryLock::State;
// The path of a name in a test's temporary directory.
using TempDirPath = std::function<std::string(const std::string&)>;

unsigned modeOf(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return 0;
  return status.st_mode & 07777;
}

// Board accounts that are not root; the suite runs as root.
constexpr uid_t boardAccount = 65534;
constexpr uid_t otherAccount = 65533;

// The process's effective user is `user` while this lives, as the seam's
// steps are judged by; root's again when it goes.
class EffectiveUser {
 public:
  explicit EffectiveUser(uid_t user) : was_(::geteuid()), changed_(::seteuid(user) == 0) {}
  // A suite left running as a board account would judge every later test
  // wrongly.
  ~EffectiveUser() {
    if (changed_ && ::seteuid(was_) != 0) std::abort();
  }
  EffectiveUser(const EffectiveUser&) = delete;
  EffectiveUser& operator=(const EffectiveUser&) = delete;
  bool changed() const { return changed_; }

 private:
  uid_t was_;
  bool changed_;
};

// A temporary bulletin is the run's alone: no program the run might start
// inherits it, and nobody else may read it before it takes the bulletin's
// place. It stands in the directory by the name made for it.
TEST(Directory, AUniqueFileIsTheRunsAlone) {
  support::TempDir dir;
  const Directory directory(dir.file(""));
  std::string name = ".STATS.ANS.XXXXXX";
  const Descriptor fd = directory.createUnique(name);
  ASSERT_TRUE(fd.valid());
  EXPECT_NE(::fcntl(fd.get(), F_GETFD) & FD_CLOEXEC, 0);
  struct stat status {};
  ASSERT_EQ(::fstat(fd.get(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);

  EXPECT_TRUE(name.starts_with(".STATS.ANS.")) << name;
  EXPECT_NE(name, ".STATS.ANS.XXXXXX");
  std::vector<std::string> names;
  ASSERT_TRUE(directory.names(names));
  EXPECT_EQ(names, std::vector<std::string>{name});
}

// The lock file is the bulletins' writers' alone: made with the mode it is
// given, and one that lets others in, as earlier runs made it, is closed to
// them; but a lock file of a second name, which may be any file, keeps its
// mode.
TEST(Directory, ALockFileIsClosedToOthers) {
  struct Case {
    std::string what;
    unsigned before;  // 0: none there
    bool secondName;
    bool byBoardAccount;  // the lock file the board account's, and the run its
    unsigned after;
  } cases[] = {
      {"made", 0, false, false, 0660},
      {"open to others", 0644, false, false, 0640},
      {"its own already", 0600, false, false, 0600},
      {"open to others, with a second name", 0644, true, false, 0644},
      {"open to others, the board account's own", 0666, false, true, 0660},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    support::TempDir dir;
    const std::string lockFile = dir.file(".STATS.lock");
    if (c.before != 0) {
      support::writeFile(lockFile, "");
      ASSERT_EQ(::chmod(lockFile.c_str(), c.before), 0);
    }
    if (c.secondName) fs::create_hard_link(lockFile, dir.file("elsewhere"));
    const Directory directory(dir.file(""));
    std::optional<EffectiveUser> account;
    if (c.byBoardAccount) {
      ASSERT_EQ(::chown(lockFile.c_str(), boardAccount, boardAccount), 0);
      ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
      account.emplace(boardAccount);
      if (!account->changed()) GTEST_SKIP() << "needs root, to take the lock as a board account";
    }
    const DirectoryLock lock = directory.lockFile(".STATS.lock", Entry(), 0660, 0ms);
    EXPECT_EQ(lock.state(), State::held) << lock.refusal();
    EXPECT_EQ(modeOf(lockFile), c.after);
  }
}

// Anything but a regular file by the lock file's name is neither followed
// nor waited on: the lock is refused at once, and what stands there stays.
TEST(Directory, ALockFileThatIsNoFileIsRefusedAtOnce) {
  struct Case {
    std::string what;
    std::function<void(const std::string&)> plant;
  } cases[] = {
      {"a named pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
      {"a link to a file", [](const std::string& path) { fs::create_symlink("target", path); }},
      {"a link to nothing", [](const std::string& path) { fs::create_symlink("missing", path); }},
      {"a directory", [](const std::string& path) { fs::create_directory(path); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    support::TempDir dir;
    support::writeFile(dir.file("target"), "another file\n");
    c.plant(dir.file(".STATS.lock"));
    const auto before = support::snapshot(dir.path());
    const Directory directory(dir.file(""));
    for (const DirectoryLock& lock :
         {directory.lockFile(".STATS.lock", Entry(), 0600, 10s), directory.tryLockFile(".STATS.lock")}) {
      EXPECT_EQ(lock.state(), State::refused);
      EXPECT_EQ(lock.refusal(), "not a regular file");
    }
    EXPECT_EQ(support::snapshot(dir.path()), before);
    EXPECT_EQ(modeOf(dir.file("target")), 0644u);
    EXPECT_FALSE(fs::exists(dir.file("missing")));
  }
}

// A lock file that cannot be made is refused with the reason its making
// failed, not with that of the open tried after it, which finds nothing.
TEST(Directory, ALockFileThatCannotBeMadeIsRefusedForWhyNot) {
  support::TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const Directory directory(dir.file(""));
  const EffectiveUser account(boardAccount);
  if (!account.changed()) GTEST_SKIP() << "needs root, to ask as a board account";
  const DirectoryLock lock = directory.lockFile(".STATS.lock", Entry(), 0600, 0ms);
  EXPECT_EQ(lock.state(), State::refused);
  EXPECT_EQ(lock.refusal(), "Permission denied");
}

// A file is written over in place only where it is a regular file of no
// other name: whatever took its name since it was looked at is left as it
// stands, a link unfollowed, a pipe not waited on, a second name's file
// unwritten, and `found` says what stands there.
TEST(Directory, OnlyAFileOfOneNameIsOpenedToBeWrittenOver) {
  struct Case {
    std::string what;
    std::function<void(const TempDirPath&)> plant;
    EntryKind kind;
    bool opened;
  } cases[] = {
      {"a file", [](const TempDirPath& at) { support::writeFile(at("scores.fmt"), "last night\n"); }, EntryKind::file,
       true},
      {"a file of a second name", [](const TempDirPath& at) { fs::create_hard_link(at("target"), at("scores.fmt")); },
       EntryKind::file, false},
      {"a link to a file", [](const TempDirPath& at) { fs::create_symlink("target", at("scores.fmt")); },
       EntryKind::link, false},
      {"a named pipe", [](const TempDirPath& at) { ASSERT_EQ(::mkfifo(at("scores.fmt").c_str(), 0644), 0); },
       EntryKind::other, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    support::TempDir dir;
    support::writeFile(dir.file("target"), "another file\n");
    c.plant([&dir](const std::string& name) { return dir.file(name); });
    const Directory directory(dir.file(""));
    Entry found;
    const Descriptor fd = directory.openToOverwrite("scores.fmt", found);
    EXPECT_EQ(fd.valid(), c.opened);
    EXPECT_EQ(found.kind, c.kind);
    EXPECT_EQ(support::readFile(dir.file("target")), "another file\n");
  }
}

// A name marked immutable, or in a directory marked append-only, cannot
// give way to another file: told before anything is tried, with the reason
// the rename would give.
TEST(Directory, ANameThatIsMarkedToStayMayNotBeReplaced) {
  support::TempDir dir;
  support::writeFile(dir.file("STATS.ANS"), "");
  const Directory directory(dir.file(""));
  Entry found;
  ASSERT_TRUE(directory.entry("STATS.ANS", found));
  EXPECT_TRUE(directory.mayReplace("STATS.ANS", found));

  for (const auto& [path, flag] :
       {std::pair{dir.file("STATS.ANS"), FS_IMMUTABLE_FL}, std::pair{dir.file(""), FS_APPEND_FL}}) {
    SCOPED_TRACE(path);
    if (!support::markFile(path, flag)) GTEST_SKIP() << "needs root and a file system that keeps chattr's marks";
    EXPECT_FALSE(directory.mayReplace("STATS.ANS", found));
    support::markFile(path, flag, false);
    try {
      directory.fail("cannot replace", "text/STATS.ANS");
    } catch (const Failure& failure) {
      EXPECT_STREQ(failure.what(), "cannot replace text/STATS.ANS: Operation not permitted");
    }
  }
}

// In a sticky directory a name gives way only to its own account, the
// directory's owner and root; elsewhere to anyone who may write there.
TEST(Directory, InAStickyDirectoryANameGivesWayToItsOwnerTheDirectorysAndRoot) {
  struct Case {
    std::string what;
    bool sticky;
    uid_t runner;
    bool mayReplace;
  } cases[] = {
      {"root", true, 0, true},
      {"the directory's owner", true, boardAccount, true},
      {"the name's owner", true, otherAccount, true},
      {"another account", true, 65532, false},
      {"another account, the directory not sticky", false, 65532, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    support::TempDir dir;
    support::writeFile(dir.file("STATS.ANS"), "");
    ASSERT_EQ(::chown(dir.file("STATS.ANS").c_str(), otherAccount, otherAccount), 0);
    ASSERT_EQ(::chown(dir.path().c_str(), boardAccount, boardAccount), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), c.sticky ? 01777 : 0777), 0);
    const Directory directory(dir.file(""));
    Entry found;
    ASSERT_TRUE(directory.entry("STATS.ANS", found));
    const EffectiveUser account(c.runner);
    if (!account.changed()) GTEST_SKIP() << "needs root, to ask as a board account";
    EXPECT_EQ(directory.mayReplace("STATS.ANS", found), c.mayReplace);
  }
}

TEST(SplitPath, TakesABackslashOrAColonForPartOfAName) {
  for (const std::string path : {"text\\STATS", "C:STATS", "C:\\bbs\\STATS"}) {
    EXPECT_EQ(splitPath(path).directory, "") << path;
    EXPECT_EQ(splitPath(path).name, path);
  }
  EXPECT_EQ(splitPath("bbs/C:STATS").name, "C:STATS");
}

}  // namespace
}  // namespace talvenmark
