#include "lines/text_line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/failure.h"
#include "base/system/file.h"
#include "base/thread_pool.h"
#include "lines/read_ahead.h"
#include "lines/read_ahead_helpers.h"
#include "support/fake_core_time.h"
#include "support/grouped_read.h"
#include "support/temp_dir.h"
#include "support/user_base_generator.h"

namespace talvenmark {
namespace {

using support::GroupedRead;
using support::readInGroups;
using support::TempDir;

// The ways a file is read: by the reader alone, and ahead by one to three
// helper threads, whatever its size.
constexpr int readAheadHelpers[] = {0, 1, 2, 3};

// Every line of `bytes`, read as long as the end test says another follows.
std::vector<std::string> readAll(std::string_view bytes, int helpers = 0) {
  TempDir dir;
  support::writeFile(dir.file("text"), bytes);
  ThreadPool threads(helpers);
  ReadAheadHelpers readAhead(threads, 0);
  TextLineReader reader(dir.file("text"), &readAhead);
  std::vector<std::string> lines;
  while (!reader.atEnd()) lines.emplace_back(reader.readLine());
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
      {"a\r\nb", {"a", "b"}},    // last line without line end
      {"a\rb\r", {"a", "b"}},    // CR alone ends a line
      {"a\nb\nc", {"a\nb\nc"}},  // LF alone does not
      {"a\nb\r\nc\r\n", {"a\nb", "c"}},
      {"a\n\rb\r\n", {"a\n\rb"}},  // LF CR stays in the line
      {"a\r\rb\r\n", {"a", "", "b"}},
      {"a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"\r\n", {""}},
      {"a\0b\r\n"s, {"ab"}},  // NUL dropped
      {"\0\0\r\n"s, {""}},
      {"a\x1A"
       "b\r\n",
       {"a"}},  // Ctrl-Z ends the data
      {"a\r\n\x1A"
       "b\r\n",
       {"a"}},
      {"a\r\x1A"
       "b\r\n",
       {"a"}},
      {"\x1A"
       "a\r\n",
       {}},
      {"\t \x03\x80\xFF \r\n", {"\t \x03\x80\xFF "}},  // everything else kept
  };
  for (int helpers : readAheadHelpers) {
    for (const auto& c : cases) {
      EXPECT_EQ(readAll(c.bytes, helpers), c.lines) << ::testing::PrintToString(c.bytes) << ", helpers " << helpers;
    }
  }
}

TEST(TextLineReader, EndsLinesAtAnLfAloneToWhereAsked) {
  using namespace std::string_literals;
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\nb\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},  // every line end there is
      {"a\n\nb\n", {"a", "", "b"}},
      {"a\n\rb\r\n", {"a", "", "b"}},
      {"a\0b\n\0\n"s, {"ab", ""}},
      {"a\nb\x1A"
       "c\n",
       {"a", "b"}},
      {"\x03 \xFF\t\n", {"\x03 \xFF\t"}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    support::writeFile(dir.file("text"), c.bytes);
    TextLineReader reader(dir.file("text"), TextLineReader::LineEnds::atCrOrLf);
    std::vector<std::string> lines;
    while (!reader.atEnd()) lines.emplace_back(reader.readLine());
    EXPECT_EQ(lines, c.lines) << ::testing::PrintToString(c.bytes);
    EXPECT_THROW(reader.readLine(), Failure) << ::testing::PrintToString(c.bytes);
  }
  // Still at most 32,767 characters, however the line ends.
  TempDir dir;
  support::writeFile(dir.file("text"), std::string(32768, 'x') + "\n");
  TextLineReader reader(dir.file("text"), TextLineReader::LineEnds::atCrOrLf);
  EXPECT_THROW(reader.readLine(), Failure);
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
  } cases[] = {{"", 0},
               {"a\r\n", 1},
               {"a", 1},
               {"a\x1A"
                "b\r\n",
                1},
               {"\x1A", 0}};
  for (const auto& c : cases) {
    TempDir dir;
    support::writeFile(dir.file("text"), c.bytes);
    TextLineReader reader(dir.file("text"));
    for (int i = 0; i < c.linesBefore; ++i) reader.readLine();
    EXPECT_TRUE(reader.atEnd()) << ::testing::PrintToString(c.bytes);
    EXPECT_THROW(reader.readLine(), Failure) << ::testing::PrintToString(c.bytes);
    EXPECT_TRUE(reader.atEnd()) << ::testing::PrintToString(c.bytes);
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
      // A CR after an LF belongs to the line; any other ends it.
      if (c != '\r' || (!line.empty() && line.back() == '\n')) {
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
  std::string bytes = support::generatedUserBase(6000, 7);
  const std::string_view specials[] = {
      "\r",   "\n",   "\r\n", "\n\r", "\n\r\n", "\r\r", std::string_view("\0", 1), std::string_view("\r\0\n", 3),
      "\x03", "\xFF", "\x80", "\t"};
  std::uint64_t random = 12345;
  auto next = [&random](std::uint64_t bound) {
    random = random * 6364136223846793005u + 1442695040888963407u;
    return (random >> 33) % bound;
  };
  for (int k = 0; k < 6000; ++k) bytes.insert(next(bytes.size()), specials[next(std::size(specials))]);
  // Pairs that straddle the edges of the blocks, whatever their size: each
  // pair at the edges of 4 KiB, and each one at the edges of 256 KiB too.
  const std::string_view pairs[] = {"\r\n", "\n\r", std::string_view("\r\0", 2),
                                    "\r\r", "x\r",  std::string_view("\0\n", 2)};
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

TEST(TextLineReader, AFileDenseWithStopsIsReadByTheRule) {
  // Stops on every byte or nearly, over several read blocks: more than the
  // helpers mark of a block, the rest of which the reader marks itself.
  std::string dense;
  for (int i = 0; dense.size() < 3 * 1024 * 1024; ++i) {
    dense += i % 97 == 0 ? std::string_view("\n\r") : i % 89 == 0 ? std::string_view("x\0\r\n", 4) : "\r";
  }
  for (const std::string& bytes : {std::string(3 * 1024 * 1024 + 5, '\r'), dense}) {
    const std::vector<std::string> lines = byTheRule(bytes);
    for (int helpers : readAheadHelpers) EXPECT_TRUE(readAll(bytes, helpers) == lines) << "helpers " << helpers;
  }
}

TEST(TextLineReader, SkippedLinesAreTheLinesReadingWouldGive) {
  // Runs of every length a walk steps over, and longer ones; the run that
  // reaches past the end fails as reading would.
  const std::string bytes = userBaseFullOfSpecialBytes() + "\x1A";
  const std::vector<std::string> lines = byTheRule(bytes);
  TempDir dir;
  support::writeFile(dir.file("text"), bytes);
  for (int helpers : readAheadHelpers) {
    ThreadPool threads(helpers);
    ReadAheadHelpers readAhead(threads, 0);
    for (int skip : {1, 2, 3, 5, 9, 13, 15, 16, 17, 40, 100}) {
      TextLineReader reader(dir.file("text"), &readAhead);
      std::vector<std::string> read;
      bool failed = false;
      try {
        while (!reader.atEnd()) {
          reader.skipLines(skip);
          read.emplace_back(reader.readLine());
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

TEST(TextLineReader, LinesReadTogetherAreTheLinesReadingWouldGive) {
  // Each wanted line of a group stays as it was read while the lines after
  // it are read, also where they straddle the parts and blocks read.
  const std::string bytes = userBaseFullOfSpecialBytes() + "\x1A";
  const std::vector<std::string> lines = byTheRule(bytes);
  TempDir dir;
  support::writeFile(dir.file("text"), bytes);
  for (int helpers : readAheadHelpers) {
    ThreadPool threads(helpers);
    ReadAheadHelpers readAhead(threads, 0);
    for (std::uint32_t wanted : {0x3FFFu, 0x21u, 0x2040u, 0x2000u, 0u}) {
      TextLineReader reader(dir.file("text"), &readAhead);
      std::vector<std::string> read;
      bool failed = false;
      try {
        while (!reader.atEnd()) {
          std::string_view group[14];
          reader.readLines(14, wanted, group);
          for (int line = 0; line < 14; ++line)
            read.push_back((wanted >> line & 1) != 0 ? std::string(group[line]) : "-");
        }
      } catch (const Failure&) {
        failed = true;
      }
      std::vector<std::string> expected;
      for (std::size_t at = 0; at < lines.size() / 14 * 14; ++at) {
        expected.push_back((wanted >> (at % 14) & 1) != 0 ? lines[at] : "-");
      }
      EXPECT_TRUE(read == expected) << "wanted " << wanted << ", helpers " << helpers;
      EXPECT_EQ(failed, lines.size() % 14 != 0) << "wanted " << wanted << ", helpers " << helpers;
    }
  }
}

TEST(TextLineReader, RecordsShapedLikeTheOneBeforeAreReadByTheirShape) {
  // A reader alone, as on one core, on thousands of records of either
  // layout: all but the first and those that reach over a block are read
  // by the shape of the one before, and give the rule's lines.
  for (auto layout : {support::UserRecordLayout::bytes264, support::UserRecordLayout::bytes414}) {
    TempDir dir;
    support::writeGeneratedUserBase(dir.file("USER.DAT"), 4000, 7, layout);
    const std::string bytes = support::readFile(dir.file("USER.DAT"));
    const std::vector<std::string> lines = byTheRule(bytes);
    const std::size_t blocks = bytes.size() / ReadAhead::blockSize + 1;
    for (std::uint32_t wanted : {0x41u, 0x20u, 0x200u, 0x3FFFu}) {
      TextLineReader reader(dir.file("USER.DAT"));
      std::size_t records = 0;
      bool same = true;
      while (!reader.atEnd()) {
        std::string_view group[14];
        reader.readLines(14, wanted, group);
        for (int line = 0; line < 14; ++line) {
          if ((wanted >> line & 1) != 0) same = same && group[line] == lines[records * 14 + line];
        }
        ++records;
      }
      const std::string where =
          "wanted " + std::to_string(wanted) + ", layout " + std::to_string(static_cast<int>(layout));
      EXPECT_EQ(records, 4000u) << where;
      EXPECT_TRUE(same) << where;
      EXPECT_GE(reader.groupsReadByShape(), records - blocks) << where;
    }
  }
}

TEST(TextLineReader, RecordsOfBlocksAHelperReadAreFetchedAheadOfTheReader) {
  // Records read by their shape touch few of their lines: where a helper
  // that only reads is sure to have read every block, the reader asks ahead
  // for every line of each block but those of its first record, once; alone,
  // for none, as it has just read and swept the block itself.
  using support::FakeCoreTime;
  for (auto layout : {support::UserRecordLayout::bytes264, support::UserRecordLayout::bytes414}) {
    TempDir dir;
    support::writeGeneratedUserBase(dir.file("USER.DAT"), 4000, 7, layout);
    const std::size_t size = support::readFile(dir.file("USER.DAT")).size();
    const std::size_t blocks = size / ReadAhead::blockSize + 1;
    const std::size_t recordLines =
        static_cast<std::size_t>(layout == support::UserRecordLayout::bytes264 ? 264 : 414) / 64 + 2;
    for (int helpers : {0, 1, 2}) {
      for (std::uint32_t wanted : {0x41u, 0x200u}) {
        FakeCoreTime::set({10'000'000, 0}, {10'000'000, 0});
        ThreadPool threads(helpers);
        ReadAheadHelpers readAhead(threads, 0, ReadAheadHelpers::defaultFewestToWork, FakeCoreTime::cores());
        readAhead.makeReaderWait();
        TextLineReader reader(dir.file("USER.DAT"), &readAhead);
        std::size_t records = 0;
        while (!reader.atEnd()) {
          std::string_view group[14];
          reader.readLines(14, wanted, group);
          ++records;
        }
        const std::string where = "helpers " + std::to_string(helpers) + ", wanted " + std::to_string(wanted) +
                                  ", layout " + std::to_string(static_cast<int>(layout));
        EXPECT_EQ(records, 4000u) << where;
        if (helpers == 0 || !readsAtRunSideBySide()) {
          EXPECT_EQ(reader.linesFetchedAhead(), 0u) << where;
          continue;
        }
        EXPECT_EQ(readAhead.blocksReadByReader(), 0u) << where;
        EXPECT_GE(reader.linesFetchedAhead(), size / 64 - blocks * recordLines) << where;
        EXPECT_LE(reader.linesFetchedAhead(), size / 64 + blocks) << where;
      }
    }
  }
}

// A generated user base of 3 MiB with `bytes` put in place at each of the
// `edges`, given as the block of 256 KiB they end and how far they reach
// back into it.
struct AtEdge {
  std::size_t block;
  std::size_t back;
  std::string_view bytes;
};
std::string userBaseWithEdges(std::initializer_list<AtEdge> edges) {
  std::string bytes = support::generatedUserBase(12000, 3);
  for (const AtEdge& edge : edges)
    bytes.replace(edge.block * ReadAhead::blockSize - edge.back, edge.bytes.size(), edge.bytes);
  return bytes;
}

TEST(TextLineReader, WorkedGroupsAreTheLinesReadingWouldGive) {
  // Helpers that are sure to read every block on quiet cores.
  using support::FakeCoreTime;
  std::string tooLong = support::generatedUserBase(6000, 5);
  tooLong.insert(tooLong.find("\r\n", 1'200'000) + 2, std::string(32768, 'x') + "\r\n");
  struct Case {
    std::string what;
    std::string bytes;
    // At least this share of the groups is worked ahead: all but those that
    // span two blocks, and those of a block whose first lines the helpers
    // cannot tell by its stops.
    double workedShare;
  } cases[] = {
      {"plain user base", support::generatedUserBase(6000, 9), 0.95},
      // The helpers count on past these: a CR ending a block and its LF
      // starting the next, a CR and another CR, a CR after anything but an
      // LF, at the edges of the first blocks, and a NUL starting block 9 of
      // 12, which only that block's groups are not worked for.
      {"line ends at block edges",
       userBaseWithEdges({{1, 1, "\r\n"}, {2, 1, "\r\r"}, {3, 2, "x\r\n"}, {9, 0, std::string_view("\0", 1)}}), 0.85},
      // And these, which they must not count as line ends, in block 4 of 12: a
      // CR after an LF ending a block, and a CR starting a block after an
      // LF ending the one before, both of which belong to their lines.
      {"CR after an LF ending a block", userBaseWithEdges({{4, 2, "\n\r\n"}}), 0.85},
      {"CR after an LF across blocks", userBaseWithEdges({{4, 1, "\n\r"}}), 0.85},
      {"special bytes everywhere", userBaseFullOfSpecialBytes(), 0},
      {"a line too long", tooLong, 0},
  };
  FakeCoreTime::set({10'000'000, 0}, {10'000'000, 0});
  for (const Case& c : cases) {
    TempDir dir;
    support::writeFile(dir.file("text"), c.bytes);
    const std::vector<std::string> lines = byTheRule(c.bytes);
    const auto longLine = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.size() > TextLineReader::maxLineLength;
    });
    for (int helpers : {1, 2, 3}) {
      for (std::size_t groupLines : {14u, 3u}) {
        const std::string where =
            c.what + ", helpers " + std::to_string(helpers) + ", groups of " + std::to_string(groupLines);
        const GroupedRead read = readInGroups(dir.file("text"), helpers, groupLines, {FakeCoreTime::cores(), true});
        if (longLine != lines.end()) {
          // Every line before the long one, then the failure.
          EXPECT_TRUE(read.failed) << where;
          EXPECT_TRUE(std::equal(read.lines.begin(), read.lines.end(), lines.begin(), longLine)) << where;
        } else {
          EXPECT_FALSE(read.failed) << where;
          EXPECT_EQ(read.lines, lines) << where;
        }
        // Where nothing reads ahead, the reader reads every group itself.
        const double share = readsAtRunSideBySide() ? c.workedShare : 0;
        const std::size_t wholeGroups = lines.size() / groupLines;
        EXPECT_GE(static_cast<double>(read.workedGroups), share * static_cast<double>(wholeGroups)) << where;
      }
    }
  }
}

TEST(TextLineReader, ABlockNotWorkedGivesItsOwnLinesWhereItsSlotHeldWorkedOnes) {
  // Blocks of 256 KiB of lines of 32 bytes, lettered by block, so that every
  // block has its line ends where the blocks before it had theirs; a NUL in
  // the first line of block 6 leaves that block to the reader, which takes
  // the slot of a block the helpers worked. Helpers that are sure to read
  // every block on quiet cores.
  using support::FakeCoreTime;
  std::string bytes;
  for (int block = 0; block < 10; ++block) {
    for (std::size_t line = 0; line < ReadAhead::blockSize / 32; ++line) {
      bytes += std::string(30, static_cast<char>('a' + block)) + "\r\n";
    }
  }
  bytes[6 * ReadAhead::blockSize + 5] = '\0';
  TempDir dir;
  support::writeFile(dir.file("text"), bytes);
  const std::vector<std::string> lines = byTheRule(bytes);
  FakeCoreTime::set({10'000'000, 0}, {10'000'000, 0});
  for (int helpers : {1, 2, 3}) {
    const GroupedRead read = readInGroups(dir.file("text"), helpers, 16, {FakeCoreTime::cores(), true});
    EXPECT_FALSE(read.failed) << "helpers " << helpers;
    EXPECT_TRUE(read.lines == lines) << "helpers " << helpers;
    if (readsAtRunSideBySide()) {
      // All but the groups of block 6 and those across two blocks.
      EXPECT_GE(read.workedGroups, lines.size() / 16 * 8 / 10) << "helpers " << helpers;
    }
  }
}

// A generated user base of 12 blocks with `bytes` put at the end of a line
// that reaches up to the edge of each of `blocks`, padded so that `cut`
// bytes of them and the line's end stand before the edge.
std::string userBaseWithAtEdges(std::initializer_list<std::size_t> blocks, std::string_view bytes, std::size_t cut) {
  std::string text = support::generatedUserBase(12000, 3);
  for (std::size_t block : blocks) {
    const std::size_t at = block * ReadAhead::blockSize - cut;
    const std::size_t lineEnd = text.rfind("\r\n", at);
    text.insert(lineEnd, std::string(at - lineEnd, 'x') + std::string(bytes));
  }
  return text;
}

TEST(TextLineReader, NearlyAllRecordsComeInWorkedGroupsWhereHelpersRead) {
  // Records of 14 lines read by three helpers that are sure to run on quiet
  // cores: the records that lie whole in a block come worked, but for the
  // block where a stray byte stands, whatever stands at the blocks' edges;
  // and the reader reads the slow way only the lines across two blocks and
  // those with a stray byte, read ahead or alone.
  using support::FakeCoreTime;
  struct Case {
    std::string what;
    std::string bytes;
    std::size_t strayBlocks;
  } cases[] = {
      {"plain", support::generatedUserBase(12000, 3), 0},
      {"blocks ending between CR and LF", userBaseWithAtEdges({2, 5, 7, 10}, "", 1), 0},
      {"blocks ending in a CR LF", userBaseWithAtEdges({3, 6}, "", 2), 0},
      // In the middle of block 3.
      {"a NUL in a line", userBaseWithAtEdges({4}, std::string_view("ab\0cd", 5), 100'000), 1},
      {"a CR after an LF in a line", userBaseWithAtEdges({4}, "ab\n\rcd", 100'000), 1},
      {"a block ending in an LF of a line, the next starting with a CR", userBaseWithAtEdges({4}, "ab\n\rcd", 3), 1},
      // An empty line more, in a record of 15.
      {"a block ending in a CR, the next starting with an LF and a CR", userBaseWithAtEdges({4}, "\r\n", 1), 1},
  };
  for (const Case& c : cases) {
    TempDir dir;
    support::writeFile(dir.file("USER.DAT"), c.bytes);
    const std::vector<std::string> lines = byTheRule(c.bytes);
    const std::size_t records = lines.size() / 14;
    const std::size_t blocks = c.bytes.size() / ReadAhead::blockSize + 1;
    const std::size_t recordsInABlock = ReadAhead::blockSize / 250 + 1;
    FakeCoreTime::set({10'000'000, 0}, {10'000'000, 0});
    for (int helpers : {0, 3}) {
      const std::string where = c.what + ", helpers " + std::to_string(helpers);
      const GroupedRead read = readInGroups(dir.file("USER.DAT"), helpers, 14, {FakeCoreTime::cores(), true});
      EXPECT_FALSE(read.failed) << where;
      EXPECT_TRUE(read.lines == lines) << where;
      // A line across two blocks, and a line with a stray byte and those it
      // runs into.
      const bool ahead = helpers > 0 && readsAtRunSideBySide();
      EXPECT_LE(read.linesReadSlowly, blocks + 4 * c.strayBlocks) << where;
      if (!ahead) continue;
      EXPECT_EQ(read.blocksReadByReader, 0u) << where;
      EXPECT_GE(read.workedGroups, records - 2 * blocks - c.strayBlocks * recordsInABlock) << where;
    }
  }
}

TEST(TextLineReader, AFileWhoseThreadsWaitForCoresIsReadOnAloneFromItsFirstLook) {
  if (!readsAtRunSideBySide()) GTEST_SKIP() << "nothing is read ahead here";
  using support::FakeCoreTime;
  constexpr std::int64_t ms = 1'000'000;
  // Lines of 32 bytes over 40 blocks, read in groups by three helpers that
  // the reader waits for; on cores busy from the start the reader stops them
  // at its first look and reads on alone, the same lines. Where only the
  // helpers wait for their cores, the reader learns of it from the time
  // they add as they read, and stops them within the first few blocks.
  std::string bytes;
  while (bytes.size() < 40 * ReadAhead::blockSize) bytes += "thirty bytes of a line of text\r\n";
  TempDir dir;
  support::writeFile(dir.file("text"), bytes);
  const std::vector<std::string> lines = byTheRule(bytes);
  const std::size_t wholeGroups = lines.size() / 16;
  const double groups = static_cast<double>(wholeGroups);
  const double firstLook = static_cast<double>(ReadAheadHelpers::firstLook);
  struct Case {
    const char* what;
    FakeCoreTime::Steps reader;
    FakeCoreTime::Steps helpers;
    double fewestWorked;
    double mostWorked;
  } cases[] = {
      {"quiet", {10 * ms, 0}, {10 * ms, 0}, 0.9, 1},
      {"busy", {10 * ms, 10 * ms}, {10 * ms, 10 * ms}, 0, (firstLook + 1) / 40},
      {"the helpers waiting", {10 * ms, 0}, {10 * ms, 10 * ms}, 0, 0.5},
  };
  for (const Case& c : cases) {
    FakeCoreTime::set(c.reader, c.helpers);
    const GroupedRead read = readInGroups(dir.file("text"), 3, 16, {FakeCoreTime::cores(), true});
    EXPECT_FALSE(read.failed) << c.what;
    EXPECT_TRUE(read.lines == lines) << c.what;
    EXPECT_GE(static_cast<double>(read.workedGroups), c.fewestWorked * groups) << c.what;
    EXPECT_LE(static_cast<double>(read.workedGroups), c.mostWorked * groups) << c.what;
  }
}

TEST(TextLineReader, EndTestConsumesNothing) {
  TempDir dir;
  support::writeFile(dir.file("text"), "x\ry\r\n");
  TextLineReader reader(dir.file("text"));
  EXPECT_FALSE(reader.atEnd());
  EXPECT_FALSE(reader.atEnd());
  EXPECT_EQ(reader.readLine(), "x");
  EXPECT_FALSE(reader.atEnd());
  EXPECT_EQ(reader.readLine(), "y");
  EXPECT_TRUE(reader.atEnd());
}

TEST(TextLineReader, HoldsAtMost32767Characters) {
  for (int helpers : readAheadHelpers) {
    EXPECT_EQ(readAll(std::string(32767, 'x') + "\r\n", helpers).at(0).size(), 32767u);
    EXPECT_EQ(readAll(std::string(32766, 'x') + "\n", helpers).at(0).size(), 32767u) << "the LF counts";
    EXPECT_THROW(readAll(std::string(32768, 'x') + "\r\n", helpers), Failure);
    EXPECT_THROW(readAll(std::string(32767, 'x') + "\n\r", helpers), Failure) << "the stored CR counts";

    // A line too long fails just the same when nobody looks at it.
    TempDir dir;
    support::writeFile(dir.file("text"), "a\r\n" + std::string(32768, 'x') + "\r\nb\r\n");
    ThreadPool threads(helpers);
    ReadAheadHelpers readAhead(threads, 0);
    TextLineReader reader(dir.file("text"), &readAhead);
    EXPECT_THROW(reader.skipLines(3), Failure);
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
