#include "bulletin/output_file.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace talvenmark {
namespace {

using support::TempDir;

TEST(OutputFile, OverwriteEndsWhereTheWritingStopped) {
  // A file written over keeps nothing of what it held before, whether it
  // was longer, shorter or absent, and whether it is closed or left on the
  // way out of a failure; so does one that grows past the write buffer.
  struct Case {
    const char* before;  // nullptr: no file yet
    std::string written;
  } cases[] = {
      {nullptr, "new\r\n"},
      {"an old line, longer than the new one\r\n", "new\r\n"},
      {"old\r\n", "a new line, longer than the old one\r\n"},
      {"old\r\n", ""},
      {"old\r\n", std::string(200000, 'x')},
  };
  for (const auto& c : cases) {
    for (bool closed : {true, false}) {
      TempDir dir;
      const std::string path = dir.file("scores.fmt");
      if (c.before != nullptr) support::writeFile(path, c.before);
      {
        OutputFile file = OutputFile::overwrite(path);
        file.write(c.written);
        if (closed) file.close();
      }
      EXPECT_EQ(support::readFile(path), c.written) << (c.before ? c.before : "(none)") << " closed " << closed;
    }
  }
}

}  // namespace
}  // namespace talvenmark
