#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>

#include "base/descriptor.h"
#include "base/thread_pool.h"
#include "lines/read_ahead.h"
#include "lines/read_ahead_helpers.h"
#include "support/temp_dir.h"

namespace talvenmark {
namespace {

TEST(ReadAhead, AFailedReadComesWithItsBlockAndEndsTheFile) {
  // A directory opens for reading, but reading it fails.
  testing::TempDir dir;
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
