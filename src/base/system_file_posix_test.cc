#include "base/system_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/temp_dir.h"

namespace talvenmark {
namespace {

// A temporary bulletin is the run's alone: no program the run might start
// inherits it, and nobody else may read it before it takes the bulletin's
// place.
TEST(SystemFile, AUniqueFileIsTheRunsAlone) {
  support::TempDir dir;
  std::string name = dir.file("STATS.ANS.XXXXXX");
  const int fd = createUniqueFile(name);
  ASSERT_GE(fd, 0);
  EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
  struct stat status {};
  ASSERT_EQ(::fstat(fd, &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  ::close(fd);

  const int opened = ::open(name.c_str(), O_RDONLY | systemFileFlags);
  ASSERT_GE(opened, 0);
  EXPECT_NE(::fcntl(opened, F_GETFD) & FD_CLOEXEC, 0);
  ::close(opened);
}

}  // namespace
}  // namespace talvenmark
