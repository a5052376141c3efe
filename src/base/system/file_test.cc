#include "base/system/file.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/system/directory.h"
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

TEST(SystemFile, AFileKeepsItsBytesAndIsTheRunsAlone) {
  TempDir dir;
  const Directory directory(dir.file(""));
  std::string name = ".STATS.ANS.XXXXXX";
  Descriptor written = directory.createUnique(name);
  ASSERT_TRUE(written.valid());
  auto wrote = ::write(written.get(), bytes.data(), bytes.size());
  ASSERT_EQ(wrote, static_cast<decltype(wrote)>(bytes.size()));
  EXPECT_EQ(syncToDisk(written.get()), 0);
  ASSERT_TRUE(written.close());

  const Descriptor read(::open(dir.file(name).c_str(), O_RDONLY | systemFileFlags));
  ASSERT_TRUE(read.valid());
  EXPECT_EQ(readBack(read.get()), bytes);
#ifndef _WIN32
  // No program the run might start inherits it.
  EXPECT_NE(::fcntl(read.get(), F_GETFD) & FD_CLOEXEC, 0);
#endif
}

}  // namespace
}  // namespace talvenmark
