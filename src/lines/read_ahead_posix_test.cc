// Nothing reads ahead on Windows (base/system/file.h).
#include "lines/read_ahead.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "base/system/file.h"
#include "base/thread_pool.h"
#include "lines/line_stops.h"
#include "lines/read_ahead_helpers.h"
#include "support/temp_dir.h"

namespace talvenmark {
namespace {

using support::TempDir;

TEST(ReadAhead, GivesTheBlocksInFileOrderWhateverTheHelpers) {
  // Blocks that tell themselves apart, the last one short. A reader that
  // takes no time over them catches up with helpers that only read, and
  // reads some of the blocks itself, beside them.
  constexpr std::size_t size = 40 * ReadAhead::blockSize + 1000;
  std::string bytes;
  for (int block = 0; bytes.size() < size; ++block) {
    bytes += std::string(ReadAhead::blockSize - 2, static_cast<char>('a' + block % 26)) + "\r\n";
  }
  bytes.resize(size);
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

TEST(ReadAhead, HelpersReadOnRoundTheRingAsTheReaderGivesBlocksBack) {
  // Ten blocks, more than twice the slots of one helper: a reader that takes
  // its time before each block, the first too, leaves the helper time to
  // read every one, each into the slot of one given back. A machine busy
  // enough keeps the helper from it now and then: read again.
  TempDir dir;
  support::writeFile(dir.file("text"), std::string(10 * ReadAhead::blockSize, 'x'));
  std::size_t readByReader = 0;
  for (int attempt = 0; attempt < 10 && (attempt == 0 || readByReader > 0); ++attempt) {
    const Descriptor file(::open(dir.file("text").c_str(), O_RDONLY));
    ASSERT_TRUE(file.valid());
    ThreadPool threads(1);
    ReadAheadHelpers helpers(threads);
    ReadAhead readAhead(helpers, file.get());
    std::size_t blocks = 0;
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (readAhead.nextBlock().size == 0) break;
      ++blocks;
    }
    EXPECT_EQ(blocks, 10u);
    readByReader = helpers.blocksReadByReader();
  }
  EXPECT_EQ(readByReader, 0u);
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
