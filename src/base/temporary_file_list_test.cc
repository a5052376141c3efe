/*
 * Puts files in different states of listing, runs the removal once and compares the names left in
 * the directory with those expected to survive.
 */
#include "base/temporary_file_list.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace talvenmark {
namespace {

using testing::fileNamesIn;
using testing::TempDir;
using testing::writeFile;

TEST(ListedTemporaryFile, RemovalTakesWhatIsListedAndNothingElse) {
  TempDir dir;
  std::string pattern = dir.file(".STATS.ANS.XXXXXX");
  ListedTemporaryFile created;
  const int fd = created.createListed(pattern);
  ASSERT_GE(fd, 0);
  ::close(fd);
  EXPECT_NE(pattern, dir.file(".STATS.ANS.XXXXXX"));

  for (const char* name : {"listed", "no longer listed", "listed first", "renamed into place"}) {
    writeFile(dir.file(name), "");
  }
  ListedTemporaryFile listed;
  listed.list(dir.file("listed"));
  {
    // The entry ends with this scope, before the removal runs, so its file must survive.
    ListedTemporaryFile gone;
    gone.list(dir.file("no longer listed"));
  }
  ListedTemporaryFile relisted;
  relisted.list(dir.file("listed first"));
  // A second list() replaces the first, so "listed first" stays; the name listed now has no file,
  // which the removal must bear.
  relisted.list(dir.file("listed second, not made yet"));
  ListedTemporaryFile unlisted;
  unlisted.list(dir.file("renamed into place"));
  unlisted.unlist();

  removeListedTemporaryFiles();
  EXPECT_EQ(fileNamesIn(dir.path()),
            (std::vector<std::string>{"listed first", "no longer listed", "renamed into place"}));
}

}  // namespace
}  // namespace talvenmark
