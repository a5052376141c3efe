// Nothing reads ahead on Windows (base/read_at.h).
#include "lines/read_ahead.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "base/descriptor.h"
#include "base/thread_pool.h"
#include "lines/line_stops.h"
#include "lines/read_ahead_helpers.h"
#include "support/temp_dir.h"

namespace talvenmark {
namespace {

using support::TempDir;

TEST(ReadAhead, GivesTheBlocksInFileOrderWhateverTheHelpers) {
  // Blocks that tell themselves apart, the last one short.
  std::string bytes;
  for (int block = 0; bytes.size() < 9 * ReadAhead::blockSize + 1000; ++block) {
    bytes += std::string(ReadAhead::blockSize - 2, static_cast<char>('a' + block % 26)) + "\r\n";
  }
  bytes.resize(9 * ReadAhead::blockSize + 1000);
  TempDir dir;
  support::writeFile(dir.file("text"), bytes);
  for (int helpers : {1, 2, 3}) {
    const Descriptor file(::open(dir.file("text").c_str(), O_RDONLY));
    ASSERT_TRUE(file.valid());
    ThreadPool threads(helpers);
    ReadAheadHelpers readAheadHelpers(threads);
    ReadAhead readAhead(readAheadHelpers, file.get());
    std::string read;
    for (ReadAhead::Block block = readAhead.nextBlock(); block.size > 0; block = readAhead.nextBlock()) {
      ASSERT_EQ(block.error, 0);
      read.append(block.bytes, block.size);
      // Each full block ends in its CR LF, its only stop.
      if (block.size == ReadAhead::blockSize) {
        EXPECT_EQ(nextLineStop(block.stops.bits, 0), ReadAhead::blockSize - 2);
      }
    }
    EXPECT_TRUE(read == bytes) << "helpers " << helpers;
    EXPECT_EQ(readAhead.nextBlock().size, 0u) << "helpers " << helpers;
  }
}

TEST(ReadAhead, AFailedReadComesWithItsBlockAndEndsTheFile) {
  // A directory opens for reading, but reading it fails.
  TempDir dir;
  const Descriptor directory(::open(dir.path().c_str(), O_RDONLY));
  ASSERT_TRUE(directory.valid());
  ThreadPool threads(2);
  ReadAheadHelpers helpers(threads);
  ReadAhead readAhead(helpers, directory.get());
  EXPECT_EQ(readAhead.nextBlock().error, EISDIR);
  const ReadAhead::Block after = readAhead.nextBlock();
  EXPECT_EQ(after.size, 0u);
  EXPECT_EQ(after.error, 0);
}

}  // namespace
}  // namespace talvenmark
