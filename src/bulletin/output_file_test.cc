#include "bulletin/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "base/failure.h"
#include "support/temp_dir.h"

namespace talvenmark {
namespace {

namespace fs = std::filesystem;
using support::TempDir;

TEST(OutputFile, OverwriteEndsWhereTheWritingStopped) {
  // A file written over keeps nothing of what it held before, whether it
  // was longer, shorter or absent, and whether it is closed or left on the
  // way out of a failure; so does one that grows past the write buffer.
  struct Case {
    const char* before;  // nullptr: no file yet
    std::string written;
  } cases[] = {
      {nullptr, "new\r\n"},
      {"an old line, longer than the new one\r\n", "new\r\n"},
      {"old\r\n", "a new line, longer than the old one\r\n"},
      {"old\r\n", ""},
      {"old\r\n", std::string(200000, 'x')},
  };
  for (const auto& c : cases) {
    for (bool closed : {true, false}) {
      TempDir dir;
      const std::string path = dir.file("scores.fmt");
      if (c.before != nullptr) support::writeFile(path, c.before);
      {
        OutputFile file = OutputFile::overwrite(path);
        file.write(c.written);
        if (closed) file.close();
      }
      EXPECT_EQ(support::readFile(path), c.written) << (c.before ? c.before : "(none)") << " closed " << closed;
    }
  }
}

#ifndef _WIN32
// Windows has neither links of this kind nor pipes by a name.
struct stat statusOf(const std::string& path) {
  struct stat status {};
  ::lstat(path.c_str(), &status);
  return status;
}

// A write by the name reaches that name's own file and nothing else: a
// regular file of no other name is written where it stands, the same file;
// a link, or a file of a second name, gives way to a new file, and what it
// pointed to or shared stays as it was; what no file may replace is never
// opened, and checkOverwrite() says so first, in the same words.
TEST(OutputFile, OverwriteWritesNothingButTheFileOfItsName) {
  struct Case {
    std::string what;
    std::function<void(const TempDir&)> plant;
    bool inPlace;         // the file that stood there is the one written
    std::string failure;  // empty: written
  } cases[] = {
      {"a file of its own", [](const TempDir& d) { support::writeFile(d.file("scores.fmt"), "old\r\n"); }, true, ""},
      {"a link to a file elsewhere",
       [](const TempDir& d) { fs::create_symlink("elsewhere/secret", d.file("scores.fmt")); }, false, ""},
      {"a link to nothing yet", [](const TempDir& d) { fs::create_symlink("elsewhere/new", d.file("scores.fmt")); },
       false, ""},
      {"a second name of a file elsewhere",
       [](const TempDir& d) { fs::create_hard_link(d.file("elsewhere/secret"), d.file("scores.fmt")); }, false, ""},
      {"a named pipe", [](const TempDir& d) { ASSERT_EQ(::mkfifo(d.file("scores.fmt").c_str(), 0644), 0); }, false,
       "cannot create <dir>/scores.fmt: not a regular file"},
      {"a directory", [](const TempDir& d) { fs::create_directory(d.file("scores.fmt")); }, false,
       "cannot create <dir>/scores.fmt: Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fs::create_directory(dir.file("elsewhere"));
    support::writeFile(dir.file("elsewhere/secret"), "root's own\n");
    c.plant(dir);
    const auto elsewhere = support::snapshot(dir.file("elsewhere"));
    const std::string path = dir.file("scores.fmt");
    const Descriptor standing(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    std::string failure = c.failure;
    if (const auto at = failure.find("<dir>"); at != std::string::npos) failure.replace(at, 5, dir.path().string());
    try {
      OutputFile::checkOverwrite(path);
      OutputFile file = OutputFile::overwrite(path);
      file.writeLine("new");
      file.close();
      EXPECT_EQ(failure, "");
      EXPECT_EQ(support::readFile(path), "new\r\n");
      const struct stat after = statusOf(path);
      EXPECT_TRUE(S_ISREG(after.st_mode));
      EXPECT_EQ(after.st_nlink, 1u);
    } catch (const Failure& refused) {
      EXPECT_EQ(refused.what(), failure);
      // overwrite() is refused in the same words, and opens nothing.
      try {
        OutputFile::overwrite(path);
        ADD_FAILURE() << "overwrote it";
      } catch (const Failure& again) {
        EXPECT_STREQ(again.what(), refused.what());
      }
    }
    if (c.inPlace && c.failure.empty()) {
      ASSERT_TRUE(standing.valid());
      char held[16] = {};
      EXPECT_EQ(::pread(standing.get(), held, sizeof held, 0), 5);
      EXPECT_STREQ(held, "new\r\n");
    }
    EXPECT_EQ(support::snapshot(dir.file("elsewhere")), elsewhere);
    EXPECT_EQ(support::fileNamesIn(dir.path()), (std::vector<std::string>{"elsewhere", "scores.fmt"}));
  }
}
#endif

}  // namespace
}  // namespace talvenmark
