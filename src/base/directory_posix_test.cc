#include "base/directory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace talvenmark {
namespace {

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

}  // namespace
}  // namespace talvenmark
