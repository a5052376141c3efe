#include "lines/read_ahead.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "lines/line_marks.h"
#include "lines/read_ahead_helpers.h"
#include "support/temp_dir.h"

namespace talvenmark {
namespace {

using testing::TempDir;

// An open file descriptor, closed at the end of the scope.
class OpenFile {
 public:
  explicit OpenFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY)) {}
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};

TEST(ReadAhead, GivesTheBlocksInFileOrderWhateverTheHelpers) {
  // Blocks that tell themselves apart, the last one short.
  std::string bytes;
  for (int block = 0; bytes.size() < 9 * ReadAhead::blockSize + 1000; ++block) {
    bytes += std::string(ReadAhead::blockSize - 2, static_cast<char>('a' + block % 26)) + "\r\n";
  }
  bytes.resize(9 * ReadAhead::blockSize + 1000);
  TempDir dir;
  testing::writeFile(dir.file("text"), bytes);
  for (int helpers : {1, 2, 3}) {
    OpenFile file(dir.file("text"));
    ASSERT_GE(file.fd(), 0);
    ReadAheadHelpers threads(helpers);
    ReadAhead readAhead(threads, file.fd());
    std::string read;
    for (ReadAhead::Block block = readAhead.nextBlock(); block.size > 0; block = readAhead.nextBlock()) {
      ASSERT_EQ(block.error, 0);
      read.append(block.bytes, block.size);
      // Each full block ends in its CR LF, its only stop.
      if (block.size == ReadAhead::blockSize) {
        EXPECT_EQ(block.marks[0] & lineOffsetMask, ReadAhead::blockSize - 2);
      }
    }
    EXPECT_TRUE(read == bytes) << "helpers " << helpers;
    EXPECT_EQ(readAhead.nextBlock().size, 0u) << "helpers " << helpers;
  }
}

#ifndef _WIN32  // a directory does not open there
TEST(ReadAhead, AFailedReadComesWithItsBlockAndEndsTheFile) {
  // A directory opens for reading, but reading it fails.
  TempDir dir;
  OpenFile directory(dir.path().string());
  ASSERT_GE(directory.fd(), 0);
  ReadAheadHelpers threads(2);
  ReadAhead readAhead(threads, directory.fd());
  EXPECT_EQ(readAhead.nextBlock().error, EISDIR);
  const ReadAhead::Block after = readAhead.nextBlock();
  EXPECT_EQ(after.size, 0u);
  EXPECT_EQ(after.error, 0);
}
#endif

}  // namespace
}  // namespace talvenmark
