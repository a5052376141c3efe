#include "fields/ranking_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace talvenmark {
namespace {

using Make = CountDigits (*)(std::string_view, std::string_view, char*);
constexpr struct {
  const char* name;
  Make make;
} ways[] = {{"fast", makeRankingLine}, {"portable", makeRankingLinePortably}};

// A field by the rule: the text cut or padded with blanks to `width`, its
// controls blanked.
std::string fieldByTheRule(std::string_view text, std::size_t width) {
  std::string field(text.substr(0, width));
  for (char& c : field) {
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  }
  field.resize(width, ' ');
  return field;
}

// The whole number of a count field that is digits and then blanks, by the
// rule; none for any other.
std::optional<std::uint64_t> wholeByTheRule(std::string_view field) {
  std::size_t digits = 0;
  while (digits < field.size() && field[digits] >= '0' && field[digits] <= '9') ++digits;
  if (field.find_first_not_of(' ', digits) != std::string_view::npos) return std::nullopt;
  return digits == 0 ? 0 : std::stoull(std::string(field.substr(0, digits)));
}

// Names and counts of every length about the host's fields, from memory of
// their own length, made of every kind of byte.
std::vector<std::string> names() {
  std::vector<std::string> all;
  for (std::size_t length : {0, 1, 9, 15, 16, 17, 24, 25, 26, 40}) {
    for (int first : {0, 30, 120, 200, 250}) {
      std::string name;
      for (std::size_t i = 0; i < length; ++i) name.push_back(static_cast<char>((first + 37 * i) % 256));
      all.push_back(name);
    }
  }
  all.push_back("Maximilian Ahlstrom-Vaara");
  all.push_back("ANNA" + std::string(21, '\x03'));
  return all;
}

std::vector<std::string> counts() {
  // Counts of every kind of byte: digits, blanks, controls and DEL, signs
  // and points, and more than the field holds.
  std::vector<std::string> all = {"",
                                  "-5",
                                  "1.5",
                                  " 12",
                                  "1 2",
                                  "12 x",
                                  std::string("\x7F") + "9",
                                  "9\x7F",
                                  "12\x03\x03\x03",
                                  "\x1B[5m\x01P\x7F",
                                  "4294967295",
                                  "123456789012"};
  // Runs of 0 to 10 digits, the lowest, the highest and others, then blanks
  // or ETX padding to the end of a field of 5 or 10, or something else in
  // one place after them.
  for (std::size_t digits = 0; digits <= 10; ++digits) {
    for (const std::string& run :
         {std::string(digits, '0'), std::string(digits, '9'), std::string("1234567890").substr(10 - digits)}) {
      for (std::size_t width : {std::size_t{5}, std::size_t{10}}) {
        if (digits > width) continue;
        all.push_back(run);
        all.push_back(run + std::string(width - digits, ' '));
        all.push_back(run + std::string(width - digits, '\x03'));
        for (std::size_t at = digits; at < width; ++at) {
          for (char other : {'/', ':', '.', '\0', '\xB0', 'E'}) {
            std::string count = run + std::string(width - digits, ' ');
            count[at] = other;
            all.push_back(count);
          }
        }
      }
    }
  }
  return all;
}

TEST(RankingLine, EveryWayMakesTheFieldsByTheRuleAndReadsTheirDigits) {
  const std::vector<std::string> allNames = names();
  const std::vector<std::string> allCounts = counts();
  for (const std::string& name : allNames) {
    const std::vector<char> nameBytes(name.begin(), name.end());
    for (const std::string& count : allCounts) {
      const std::vector<char> countBytes(count.begin(), count.end());
      const std::string expected = fieldByTheRule(name, 25) + fieldByTheRule(count, 10) + "\r\n";
      const std::optional<std::uint64_t> whole = wholeByTheRule(fieldByTheRule(count, 10));
      for (const auto& way : ways) {
        // The bytes around the line are watched.
        std::string line(16 + rankingLineBytes + 16, '\xAA');
        const CountDigits digits = way.make(std::string_view(nameBytes.data(), nameBytes.size()),
                                            std::string_view(countBytes.data(), countBytes.size()), line.data() + 16);
        const std::string where =
            std::string(way.name) + ", " + ::testing::PrintToString(name) + " " + ::testing::PrintToString(count);
        ASSERT_EQ(line, std::string(16, '\xAA') + expected + std::string(16, '\xAA')) << where;
        ASSERT_EQ(digits.whole(), whole.has_value()) << where;
        if (whole) {
          ASSERT_EQ(digits.number(), *whole) << where;
        }
        // Below a bound by the digits alone: at it, on either side of it,
        // and bounds of eight digits and more.
        const std::uint64_t number = whole.value_or(0);
        for (std::uint64_t bound : {number, number + 1, number - 1, number / 10, number * 10 + 9, std::uint64_t{0},
                                    std::uint64_t{99999999}, std::uint64_t{100000000}, ~std::uint64_t{0}}) {
          ASSERT_EQ(digits.wholeBelow(WholeBound(bound)), whole && number < bound) << where << ", bound " << bound;
        }
      }
    }
  }
}

TEST(RankingLine, TheCountFieldIsColumns26To35) {
  const std::string line = std::string(25, 'N') + "1234567890" + "XY";
  EXPECT_EQ(countFieldOf(line), "1234567890");
  EXPECT_EQ(countFieldOf(line.substr(0, 30)), "12345");
  EXPECT_EQ(countFieldOf(line.substr(0, 25)), "");
  EXPECT_EQ(countFieldOf(""), "");
}

}  // namespace
}  // namespace talvenmark
