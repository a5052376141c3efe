#include "lines/line_stops.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/user_base_generator.h"

namespace talvenmark {
namespace {

constexpr LineSweep sweeps[] = {LineSweep::plain, LineSweep::avx2, LineSweep::avx512};

// Texts of every kind of stop, and of none, at the edges of the words of 64
// bytes and between them; each is swept from every offset of its first 130
// bytes, after them or on its own.
std::vector<std::string> texts() {
  std::vector<std::string> all = {
      std::string(300, '\r'),
      std::string(300, '\0'),
      std::string(300, 'x'),
      std::string(300, '\n'),
  };
  std::string mixed = support::generatedUserBase(3, 1);
  const std::string_view specials[] = {"\n\r",   "\r\n\r",  std::string_view("\0", 1), "\x1A", "x\n\r\n", "\r\r\n",
                                       "\n\n\r", "\r\n\n\r"};
  // The places step by 97, so they fall on different bits of their words: the lone NUL goes in at
  // 61 + 97 * 2 = 255, the last bit of word 3 when swept from the start. Later inserts lie further
  // on and leave it there. The generated text must reach up to each place, or insert throws.
  for (std::size_t k = 0; k < std::size(specials); ++k) mixed.insert(61 + 97 * k, specials[k]);
  all.push_back(mixed);
  for (const char* text : {"\r\n\r\n\r\n", "a\n\rb", "\n\r", "\r\n\n\r\n", "ab\x1A\r"}) {
    for (std::size_t at : {0, 1, 62, 63, 64, 65, 127, 128}) {
      std::string padded(200, 'y');
      // As many bytes are replaced as are put in, so the text stays 200 bytes long and the special
      // bytes begin exactly at `at`.
      padded.replace(at, std::string_view(text).size(), text);
      all.push_back(padded);
    }
  }
  return all;
}

// The first trap at or after `from` of the `size` bytes at `bytes`, byte by
// byte: a NUL or Ctrl-Z, or a CR right after an LF that no CR stands right
// before.
std::size_t firstTrapByTheRule(const char* bytes, std::size_t size, bool afterBytes, std::size_t from) {
  // The byte `back` places before byte i. Before the start it is read from the text in front, at a
  // negative index, or taken as 'x' where there is none, which is neither CR nor LF.
  auto at = [&](std::size_t i, std::size_t back) -> char {
    return i >= back || afterBytes ? bytes[static_cast<std::ptrdiff_t>(i) - static_cast<std::ptrdiff_t>(back)] : 'x';
  };
  for (std::size_t i = from; i < size; ++i) {
    const char c = bytes[i];
    if (c == '\0' || c == '\x1A') return i;
    // In "\r\n\r" the second CR is plain, as the LF belongs to the CR before it. In "\r\n\n\r" the
    // last CR is a trap, as its LF follows another LF.
    if (c == '\r' && at(i, 1) == '\n' && at(i, 2) != '\r') return i;
  }
  return size;
}

TEST(LineStops, EverySweepSetsTheStopsAndToldOfEveryTrap) {
  for (const std::string& text : texts()) {
    for (std::size_t start : {0, 1, 2, 63, 64, 65, 129}) {
      for (bool afterBytes : {false, true}) {
        if (afterBytes && start < 2) continue;
        const std::size_t size = text.size() - start;
        std::string bytes = text + std::string(64, '-');
        char* at = bytes.data() + start;
        const std::size_t trap = firstTrapByTheRule(at, size, afterBytes, 0);
        for (LineSweep sweep : sweeps) {
          if (!canSweepLines(sweep)) continue;
          std::vector<std::uint64_t> stops(lineStopWords(size), 0);
          const bool mayTrap = markLineStops(sweep, at, size, afterBytes, {stops.data()});
          const std::string where = ::testing::PrintToString(text) + " from " + std::to_string(start) + ", sweep " +
                                    std::to_string(static_cast<int>(sweep));
          for (std::size_t i = 0; i < size; ++i) {
            const bool stop = at[i] == '\r' || at[i] == '\0' || at[i] == '\x1A';
            ASSERT_EQ((stops[i / 64] >> (i % 64) & 1) != 0, stop) << where << ", byte " << i;
          }
          EXPECT_EQ(stops[stops.size() - 2], ~std::uint64_t{0}) << where;
          EXPECT_EQ(stops.back(), ~std::uint64_t{0}) << where;
          EXPECT_TRUE(mayTrap || trap == size) << where;
          for (std::size_t from = 0; from <= size; from += 7) {
            EXPECT_EQ(firstLineTrap(at, size, afterBytes, from), firstTrapByTheRule(at, size, afterBytes, from))
                << where << ", from " << from;
          }
        }
      }
    }
  }
}

TEST(LineStops, PlainLinesEndingInsideAWordTellOfNoTrap) {
  // The bytes that fill up the last word follow the last LF: a text of
  // plain CR LF lines, of every length around a few words, may hold no trap
  // by any sweep, so that its end is read the fast way.
  const std::string text = support::generatedUserBase(2, 1);
  for (std::size_t end = text.find("\r\n", 130) + 2; end < text.size(); end = text.find("\r\n", end) + 2) {
    for (LineSweep sweep : sweeps) {
      if (!canSweepLines(sweep)) continue;
      std::string bytes = text.substr(0, end) + std::string(64, '-');
      std::vector<std::uint64_t> stops(lineStopWords(end));
      EXPECT_FALSE(markLineStops(sweep, bytes.data(), end, false, {stops.data()}))
          << "end " << end << ", sweep " << static_cast<int>(sweep);
    }
    if (end > 400) break;
  }
}

// The line ends of `text` by the rule, byte by byte, and the edge its end
// leaves; ends -1 where a Ctrl-Z ends the data.
struct RuleCount {
  std::int64_t ends = 0;
  LineEdge after;
};
RuleCount countByTheRule(std::string_view text) {
  RuleCount count;
  std::string line;
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at++];
    count.after.afterLineEnd = false;
    if (c == '\x1A') return {-1, {}};
    if (c == '\0') continue;
    if (c != '\r' || (!line.empty() && line.back() == '\n')) {
      line.push_back(c);
      continue;
    }
    ++count.ends;
    line.clear();
    count.after.afterLineEnd = true;
    if (at < text.size() && text[at] == '\n') {
      ++at;
      count.after.afterLineEnd = false;
    }
  }
  count.after.afterLf = !line.empty() && line.back() == '\n';
  return count;
}

// countLineEnds of `piece` swept on its own, as a helper sweeps its block.
RuleCount countSwept(std::string_view piece, LineEdge before) {
  std::string bytes = std::string(piece) + std::string(64, '-');
  std::vector<std::uint64_t> stops(lineStopWords(piece.size()));
  const bool mayTrap = markLineStops(bytes.data(), piece.size(), false, {stops.data()});
  const std::size_t trap = mayTrap ? firstLineTrap(bytes.data(), piece.size(), false, 0) : piece.size();
  RuleCount count;
  count.ends = countLineEnds(bytes.data(), piece.size(), stops.data(), trap,
                             lineStopsBefore(stops.data(), piece.size()), before, count.after);
  if (count.ends < 0) count.after = {};
  return count;
}

TEST(LineStops, LineEndsCountedPieceByPieceAreTheRulesForTheWhole) {
  // Every text cut in two at many places: the line ends of each piece, with
  // the edge the first leaves before the second, add up to those of the
  // whole, and the edge is the rule's; where the edge cannot matter, the
  // second piece counts the same without it.
  std::vector<std::string> all = texts();
  std::uint32_t seed = 12345;
  for (int k = 0; k < 40; ++k) {
    std::string random;
    for (int i = 0; i < 200; ++i) {
      seed = seed * 1103515245 + 12345;
      random.push_back("xx\r\n\r\n\0y"[seed >> 16 & 7]);
    }
    all.push_back(random);
  }
  for (const std::string& text : all) {
    const RuleCount whole = countByTheRule(text);
    for (std::size_t cut = 1; cut < text.size(); cut += cut < 140 ? 1 : 23) {
      const std::string where = ::testing::PrintToString(text) + " cut at " + std::to_string(cut);
      const RuleCount first = countByTheRule(std::string_view(text).substr(0, cut));
      const RuleCount firstSwept = countSwept(std::string_view(text).substr(0, cut), {});
      ASSERT_EQ(firstSwept.ends, first.ends) << where;
      if (first.ends < 0) continue;
      ASSERT_EQ(firstSwept.after.afterLineEnd, first.after.afterLineEnd) << where;
      ASSERT_EQ(firstSwept.after.afterLf, first.after.afterLf) << where;
      const std::string_view second = std::string_view(text).substr(cut);
      const RuleCount secondSwept = countSwept(second, first.after);
      ASSERT_EQ(secondSwept.ends, whole.ends < 0 ? -1 : whole.ends - first.ends) << where;
      if (secondSwept.ends >= 0) {
        EXPECT_EQ(secondSwept.after.afterLineEnd, whole.after.afterLineEnd) << where;
        EXPECT_EQ(secondSwept.after.afterLf, whole.after.afterLf) << where;
      }
      if (!lineEdgeMatters(second.data(), second.size(), first.after)) {
        const RuleCount withoutEdge = countSwept(second, {});
        EXPECT_EQ(withoutEdge.ends, secondSwept.ends) << where;
        EXPECT_EQ(withoutEdge.after.afterLineEnd, secondSwept.after.afterLineEnd) << where;
        EXPECT_EQ(withoutEdge.after.afterLf, secondSwept.after.afterLf) << where;
      }
    }
  }
}

TEST(LineStops, GroupsOfLinesAreTheLinesOneByOne) {
  // Lines of every length up to three words, CR alone and CR LF, read in
  // groups of every size and every choice of lines from every line, against
  // the limit and against the longest line allowed.
  std::string text;
  for (int line = 0; line < 120; ++line) {
    text += std::string(static_cast<std::size_t>(line * 37 % 150), static_cast<char>('a' + line % 26));
    text += line % 3 == 0 ? "\r" : "\r\n";
  }
  std::string bytes = text + std::string(64, '-');
  std::vector<std::uint64_t> stops(lineStopWords(text.size()));
  markLineStops(bytes.data(), text.size(), false, {stops.data()});
  std::vector<std::size_t> starts = {0};  // where each line starts, one by one
  while (starts.back() < text.size()) {
    const std::size_t stop = nextLineStop(stops.data(), starts.back());
    starts.push_back(stop + (bytes[stop + 1] == '\n' ? 2 : 1));
  }
  const std::size_t lines = starts.size() - 1;
  auto lineEnd = [&](std::size_t line) { return nextLineStop(stops.data(), starts[line]); };
  for (auto read : {readLineGroup, readLineGroupPortably}) {
    for (std::size_t first = 0; first < lines; first += 5) {
      for (int count : {1, 2, 7, 14, 16, 64}) {
        for (std::uint32_t wanted : {0u, 1u, 0x41u, 0x2020u, 0xFFFFFFFFu}) {
          for (std::size_t longest : {std::size_t{32767}, std::size_t{120}}) {
            const std::size_t last = first + static_cast<std::size_t>(count) - 1;
            for (std::size_t limit :
                 {text.size(), last < lines ? lineEnd(last) + 1 : 0, last < lines ? lineEnd(last) : 0}) {
              std::string_view group[64];
              const std::size_t next =
                  read(bytes.data(), {stops.data()}, starts[first], limit, count, wanted, group, longest, nullptr);
              bool whole = last < lines && lineEnd(last) < limit;
              for (std::size_t line = first; whole && line <= last; ++line)
                whole = lineEnd(line) - starts[line] <= longest;
              const std::string where = "from line " + std::to_string(first) + ", " + std::to_string(count) +
                                        " lines, wanted " + std::to_string(wanted) + ", longest " +
                                        std::to_string(longest) + ", limit " + std::to_string(limit);
              if (!whole) {
                EXPECT_EQ(next, std::string_view::npos) << where;
                continue;
              }
              ASSERT_EQ(next, starts[last + 1]) << where;
              for (int i = 0; i < count && i < 32; ++i) {
                if ((wanted >> i & 1) == 0) continue;
                const std::size_t line = first + static_cast<std::size_t>(i);
                EXPECT_EQ(group[i], std::string_view(text).substr(starts[line], lineEnd(line) - starts[line]))
                    << where << ", line " << i;
              }
            }
          }
        }
      }
    }
  }
}

// Six lines of the lengths `lengths`, each ended by a CR and an LF but
// where `lf` has a 0.
std::string sixLines(std::initializer_list<std::size_t> lengths, std::string_view lf = "111111") {
  std::string group;
  int line = 0;
  for (std::size_t length : lengths) {
    group += std::string(length, static_cast<char>('a' + line));
    group += lf[static_cast<std::size_t>(line++)] == '1' ? "\r\n" : "\r";
  }
  return group;
}

TEST(LineStops, AGroupIsReadByTheShapeOfTheOneBeforeOnlyWhereItHasIt) {
  // Groups of one shape over several words, 64 of them in a row starting
  // at every offset in a word, then each group unlike them in one way
  // between two like them: a line a character longer or shorter, the last
  // among them; two lines swapped in length; an empty first line, a stop
  // right after the group before; a CR without its LF, with the line
  // after it a character longer, which leaves the stops where they were,
  // or at the end, which moves the next group; an LF where the last stop
  // was; and a group beyond the longest shape.
  const std::string like = sixLines({30, 70, 5, 90, 40, 60});  // 307 bytes, so a group starts one byte further on
  const std::string unlike[] = {
      sixLines({31, 70, 5, 90, 40, 60}),
      sixLines({29, 70, 5, 90, 40, 60}),
      sixLines({30, 70, 5, 90, 40, 61}),
      sixLines({30, 70, 5, 90, 40, 59}),
      sixLines({30, 70, 5, 40, 90, 60}),
      sixLines({0, 70, 5, 90, 40, 60}),
      sixLines({30, 71, 5, 90, 40, 60}, "011111"),
      sixLines({30, 70, 6, 90, 40, 60}, "101111"),
      sixLines({30, 70, 5, 91, 40, 60}, "110111"),
      sixLines({30, 70, 5, 90, 41, 60}, "111011"),
      sixLines({30, 70, 5, 90, 40, 61}, "111101"),
      sixLines({30, 70, 5, 90, 40, 60}, "111110"),
      sixLines({30, 70, 5, 90, 40, 1200}),
      // The last line going on past an LF where the group before ended.
      like.substr(0, like.size() - 2) + "g\nh\r\n",
  };
  std::string text;
  std::size_t likeAfterLike = 0;
  for (int k = 0; k < 64; ++k, ++likeAfterLike) text += like;
  for (const std::string& group : unlike) {
    text += group + like + like;
    likeAfterLike += 1;
  }
  std::string bytes = text + std::string(64, '-');
  std::vector<std::uint64_t> stops(lineStopWords(text.size()));
  markLineStops(bytes.data(), text.size(), false, {stops.data()});
  for (auto read : {readLineGroup, readLineGroupPortably}) {
    for (std::uint32_t wanted : {0x21u, 0x1u, 0x20u, 0x0u, 0x3Fu, 0x12u, 0x10u}) {
      LineGroupShape shape;
      std::size_t alone = 0;
      std::size_t byShape = 0;
      for (int group = 0; alone < text.size(); ++group) {
        std::string_view lines[6];
        std::string_view linesAlone[6];
        const std::size_t nextAlone =
            read(bytes.data(), {stops.data()}, alone, text.size(), 6, wanted, linesAlone, 32767, nullptr);
        byShape = read(bytes.data(), {stops.data()}, byShape, text.size(), 6, wanted, lines, 32767, &shape);
        ASSERT_EQ(byShape, nextAlone) << "group " << group << ", wanted " << wanted;
        for (int line = 0; line < 6; ++line) {
          if ((wanted >> line & 1) == 0) continue;
          EXPECT_EQ(lines[line], linesAlone[line]) << "group " << group << ", line " << line << ", wanted " << wanted;
        }
        alone = nextAlone;
      }
      EXPECT_GE(shape.readByShape, likeAfterLike - 1) << "wanted " << wanted;
    }
  }
}

TEST(LineStops, AGroupLikeTheShapeIsNotReadByItWhereItsLastStopIsTheLimit) {
  // A reader's limit is its first trap, such as a CR right after an LF of
  // the line it is in, which ends no line: a group whose stops are the
  // shape's up to such a CR is left to the rule, which reads its last line
  // on past it.
  const std::string like = sixLines({30, 70, 5, 90, 40, 60});
  std::string trapped = like;
  trapped[trapped.size() - 3] = '\n';
  const std::string text = like + trapped + like;
  std::string bytes = text + std::string(64, '-');
  std::vector<std::uint64_t> stops(lineStopWords(text.size()));
  ASSERT_TRUE(markLineStops(bytes.data(), text.size(), false, {stops.data()}));
  const std::size_t trap = firstLineTrap(bytes.data(), text.size(), false, 0);
  ASSERT_EQ(trap, 2 * like.size() - 2);
  for (auto read : {readLineGroup, readLineGroupPortably}) {
    for (std::uint32_t wanted : {0x21u, 0x20u, 0x0u}) {
      LineGroupShape shape;
      std::string_view lines[6];
      ASSERT_EQ(read(bytes.data(), {stops.data()}, 0, trap, 6, wanted, lines, 32767, &shape), like.size());
      EXPECT_EQ(read(bytes.data(), {stops.data()}, like.size(), trap, 6, wanted, lines, 32767, &shape),
                std::string_view::npos)
          << "wanted " << wanted;
    }
  }
}

}  // namespace
}  // namespace talvenmark
