#include "base/system_file.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/temp_dir.h"

namespace talvenmark {
namespace {

using support::TempDir;

// The bulletins are written through these files byte for byte: a C runtime
// in text mode would add a CR before each LF, and stop reading at Ctrl-Z.
constexpr std::string_view bytes =
    "a\r\nb\n\x1A"
    "c\r";

std::string readBack(int fd) {
  std::string read(64, '\0');
  const auto length = ::read(fd, read.data(), read.size());
  read.resize(length < 0 ? 0 : static_cast<std::size_t>(length));
  return read;
}

TEST(SystemFile, AUniqueFileIsFreshEachTimeAndKeepsItsBytes) {
  TempDir dir;
  const std::string pattern = dir.file("STATS.ANS.XXXXXX");
  std::string first = pattern;
  std::string second = pattern;
  const int firstFd = createUniqueFile(first);
  const int secondFd = createUniqueFile(second);
  ASSERT_GE(firstFd, 0);
  ASSERT_GE(secondFd, 0);
  EXPECT_NE(first, second);
  EXPECT_EQ(first.substr(0, pattern.size() - 6), pattern.substr(0, pattern.size() - 6));

  auto written = ::write(firstFd, bytes.data(), bytes.size());
  ASSERT_EQ(written, static_cast<decltype(written)>(bytes.size()));
  EXPECT_EQ(syncToDisk(firstFd), 0);
  ::close(firstFd);
  ::close(secondFd);
  const int readFd = ::open(first.c_str(), O_RDONLY | systemFileFlags);
  ASSERT_GE(readFd, 0);
  EXPECT_EQ(readBack(readFd), bytes);
  ::close(readFd);
}

}  // namespace
}  // namespace talvenmark
