#include "run/run_warnings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace talvenmark {
namespace {

TEST(RunWarnings, APipeKeepsItsLinesForTheSectionsThatReadIt) {
  support::TempDir dir;
  const std::string pipe = dir.file("USER.DAT");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Held open for both ends, so that neither the test nor a reader waits.
  const int fd = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "NORA\r\n", 6), 6);
  EXPECT_FALSE(holdsNoUserRecord(pipe));
  char bytes[8];
  EXPECT_EQ(::read(fd, bytes, sizeof bytes), 6) << "the line was taken from the pipe";
  ::close(fd);
}

}  // namespace
}  // namespace talvenmark
