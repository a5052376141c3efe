/*
 * Lists files in several ways, runs the removal once, and tells from the names left in the
 * directory that just the files still listed are gone.
 */
#include "base/system/signals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/system/directory.h"
#include "support/temp_dir.h"

namespace talvenmark {
namespace {

using support::fileNamesIn;
using support::TempDir;
using support::writeFile;

TEST(ListedTemporaryFile, RemovalTakesWhatIsListedAndNothingElse) {
  TempDir dir;
  const Directory directory(dir.file(""));
  std::string pattern = ".STATS.ANS.XXXXXX";
  ListedTemporaryFile created;
  Descriptor fd = created.createListed(directory, pattern);
  ASSERT_TRUE(fd.valid());
  // Closing the descriptor does not unlist the file, so the removal below still takes it.
  fd.close();
  EXPECT_NE(pattern, ".STATS.ANS.XXXXXX");

  for (const char* name : {"listed", "no longer listed", "listed first", "renamed into place"}) {
    writeFile(dir.file(name), "");
  }
  ListedTemporaryFile listed;
  listed.list(directory, "listed");
  {
    ListedTemporaryFile gone;
    // Unlisted by the destructor at the end of this scope, so its file stays.
    gone.list(directory, "no longer listed");
  }
  ListedTemporaryFile relisted;
  relisted.list(directory, "listed first");
  // Replaces "listed first", whose file therefore survives; this name has no file, which the
  // removal must tolerate.
  relisted.list(directory, "listed second, not made yet");
  ListedTemporaryFile unlisted;
  unlisted.list(directory, "renamed into place");
  unlisted.unlist();

  removeListedTemporaryFiles();
  EXPECT_EQ(fileNamesIn(dir.path()),
            (std::vector<std::string>{"listed first", "no longer listed", "renamed into place"}));
}

}  // namespace
}  // namespace talvenmark
