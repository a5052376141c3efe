#include "run/text_line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/failure.h"
#include "support/temp_dir.h"
#include "support/user_base_generator.h"

namespace talvenmark {
namespace {

using testing::TempDir;

// The ways a file is read: by the reader alone, and ahead by one to three
// helper threads, whatever its size.
constexpr int readAheadHelpers[] = {0, 1, 2, 3};

// Every line of `bytes`, read as long as the end test says another follows.
std::vector<std::string> readAll(std::string_view bytes, int helpers = TextLineReader::helpersByMachine) {
  TempDir dir;
  testing::writeFile(dir.file("text"), bytes);
  TextLineReader reader(dir.file("text"), helpers);
  std::vector<std::string> lines;
  while (!reader.textAtEnd()) lines.emplace_back(reader.readTextLine());
  return lines;
}

TEST(TextLineReader, SplitsOnTheSystemLineRule) {
  using namespace std::string_literals;
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},                      // last line without line end
      {"a\rb\r", {"a", "b"}},                      // CR alone ends a line
      {"a\nb\nc", {"a\nb\nc"}},                    // LF alone does not
      {"a\nb\r\nc\r\n", {"a\nb", "c"}},
      {"a\n\rb\r\n", {"a\n\rb"}},                  // LF CR stays in the line
      {"a\r\rb\r\n", {"a", "", "b"}},
      {"a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"\r\n", {""}},
      {"a\0b\r\n"s, {"ab"}},                       // NUL dropped
      {"\0\0\r\n"s, {""}},
      {"a\x1A" "b\r\n", {"a"}},                    // Ctrl-Z ends the data
      {"a\r\n\x1A" "b\r\n", {"a"}},
      {"a\r\x1A" "b\r\n", {"a"}},
      {"\x1A" "a\r\n", {}},
      {"\t \x03\x80\xFF \r\n", {"\t \x03\x80\xFF "}},  // everything else kept
  };
  for (int helpers : readAheadHelpers) {
    for (const auto& c : cases) {
      EXPECT_EQ(readAll(c.bytes, helpers), c.lines) << ::testing::PrintToString(c.bytes) << ", helpers " << helpers;
    }
  }
}

TEST(TextLineReader, LinesSpanningReadBlocksComeOutWhole) {
  // Long lines, and CR LF pairs split across the reader's blocks.
  std::string bytes;
  std::vector<std::string> expected;
  for (int i = 0; i < 40; ++i) {
    std::string line(1000 + i * 777, static_cast<char>('a' + i % 26));
    line[100] = '\0';
    bytes += line + "\r\n";
    line.erase(100, 1);
    expected.push_back(line);
  }
  for (int helpers : readAheadHelpers) EXPECT_EQ(readAll(bytes, helpers), expected) << "helpers " << helpers;
}

TEST(TextLineReader, ReadingPastTheEndFails) {
  struct Case {
    std::string_view bytes;
    int linesBefore;
  } cases[] = {{"", 0}, {"a\r\n", 1}, {"a", 1}, {"a\x1A" "b\r\n", 1}, {"\x1A", 0}};
  for (const auto& c : cases) {
    TempDir dir;
    testing::writeFile(dir.file("text"), c.bytes);
    TextLineReader reader(dir.file("text"));
    for (int i = 0; i < c.linesBefore; ++i) reader.readTextLine();
    EXPECT_TRUE(reader.textAtEnd()) << ::testing::PrintToString(c.bytes);
    EXPECT_THROW(reader.readTextLine(), Failure) << ::testing::PrintToString(c.bytes);
    EXPECT_TRUE(reader.textAtEnd()) << ::testing::PrintToString(c.bytes);
  }
}

// The line rule taken one character at a time, as plainly as it reads.
std::vector<std::string> byTheRule(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size() && bytes[at] != '\x1A') {
    std::string line;
    while (at < bytes.size() && bytes[at] != '\x1A') {
      char c = bytes[at++];
      if (c == '\0') continue;
      if (c != '\r') {
        line.push_back(c);
      } else if (!line.empty() && line.back() == '\n') {
        line.push_back(c);
      } else {
        if (at < bytes.size() && bytes[at] == '\n') ++at;
        break;
      }
    }
    lines.push_back(line);
  }
  return lines;
}

// A generated user base of several read blocks with every special byte,
// and the pairs the rule treats apart, strewn over it.
std::string userBaseFullOfSpecialBytes() {
  std::string bytes = testing::generatedUserBase(6000, 7);
  const std::string_view specials[] = {"\r", "\n", "\r\n", "\n\r", "\n\r\n", "\r\r", std::string_view("\0", 1),
                                       std::string_view("\r\0\n", 3), "\x03", "\xFF", "\x80", "\t"};
  std::uint64_t random = 12345;
  auto next = [&random](std::uint64_t bound) {
    random = random * 6364136223846793005u + 1442695040888963407u;
    return (random >> 33) % bound;
  };
  for (int k = 0; k < 6000; ++k) bytes.insert(next(bytes.size()), specials[next(std::size(specials))]);
  // Pairs that straddle the edges of the blocks, whatever their size: each
  // pair at the edges of 4 KiB, and each one at the edges of 256 KiB too.
  const std::string_view pairs[] = {"\r\n", "\n\r", std::string_view("\r\0", 2), "\r\r", "x\r", std::string_view("\0\n", 2)};
  for (std::size_t k = 1; k * 4096 < bytes.size(); ++k) {
    bytes.replace(k * 4096 - 1, 2, pairs[(k % 64 == 0 ? k / 64 : k) % std::size(pairs)]);
  }
  return bytes;
}

TEST(TextLineReader, AgreesWithTheRuleOnAUserBaseFullOfSpecialBytes) {
  const std::string bytes = userBaseFullOfSpecialBytes();
  const std::vector<std::string> lines = byTheRule(bytes);
  // And with Ctrl-Z: the data end at the first one.
  std::string cut = bytes;
  cut.insert(bytes.size() / 2 + 777, "\x1A\r\n more\r\n");
  const std::vector<std::string> linesBeforeCtrlZ = byTheRule(cut);
  for (int helpers : readAheadHelpers) {
    EXPECT_EQ(readAll(bytes, helpers), lines) << "helpers " << helpers;
    EXPECT_EQ(readAll(cut, helpers), linesBeforeCtrlZ) << "helpers " << helpers;
  }
}

TEST(TextLineReader, SkippedLinesAreTheLinesReadingWouldGive) {
  // Runs of every length a walk steps over, and longer ones; the run that
  // reaches past the end fails as reading would.
  const std::string bytes = userBaseFullOfSpecialBytes() + "\x1A";
  const std::vector<std::string> lines = byTheRule(bytes);
  TempDir dir;
  testing::writeFile(dir.file("text"), bytes);
  for (int helpers : readAheadHelpers) {
    for (int skip : {1, 2, 3, 5, 9, 13, 15, 16, 17, 40, 100}) {
      TextLineReader reader(dir.file("text"), helpers);
      std::vector<std::string> read;
      bool failed = false;
      try {
        while (!reader.textAtEnd()) {
          reader.skipTextLines(skip);
          read.emplace_back(reader.readTextLine());
        }
      } catch (const Failure&) {
        failed = true;
      }
      std::vector<std::string> expected;
      std::size_t at = skip;
      for (; at < lines.size(); at += skip + 1) expected.push_back(lines[at]);
      EXPECT_EQ(read, expected) << "skipping " << skip << ", helpers " << helpers;
      EXPECT_EQ(failed, at != lines.size() + skip) << "skipping " << skip << ", helpers " << helpers;
    }
  }
}

TEST(TextLineReader, EndTestConsumesNothing) {
  TempDir dir;
  testing::writeFile(dir.file("text"), "x\ry\r\n");
  TextLineReader reader(dir.file("text"));
  EXPECT_FALSE(reader.textAtEnd());
  EXPECT_FALSE(reader.textAtEnd());
  EXPECT_EQ(reader.readTextLine(), "x");
  EXPECT_FALSE(reader.textAtEnd());
  EXPECT_EQ(reader.readTextLine(), "y");
  EXPECT_TRUE(reader.textAtEnd());
}

TEST(TextLineReader, HoldsAtMost32767Characters) {
  for (int helpers : readAheadHelpers) {
    EXPECT_EQ(readAll(std::string(32767, 'x') + "\r\n", helpers).at(0).size(), 32767u);
    EXPECT_EQ(readAll(std::string(32766, 'x') + "\n", helpers).at(0).size(), 32767u) << "the LF counts";
    EXPECT_THROW(readAll(std::string(32768, 'x') + "\r\n", helpers), Failure);
    EXPECT_THROW(readAll(std::string(32767, 'x') + "\n\r", helpers), Failure) << "the stored CR counts";

    // A line too long fails just the same when nobody looks at it.
    TempDir dir;
    testing::writeFile(dir.file("text"), "a\r\n" + std::string(32768, 'x') + "\r\nb\r\n");
    TextLineReader reader(dir.file("text"), helpers);
    EXPECT_THROW(reader.skipTextLines(3), Failure);
  }
}

TEST(TextLineReader, MissingFileFailsNamingThePath) {
  TempDir dir;
  try {
    TextLineReader reader(dir.file("absent"));
    FAIL() << "opened a file that does not exist";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.path(), dir.file("absent"));
    EXPECT_EQ(failure.reason(), "No such file or directory");
  }
}

}  // namespace
}  // namespace talvenmark
