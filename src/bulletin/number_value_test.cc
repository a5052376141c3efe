/*
 * Checks the conversion of text to double through tables of texts and expected values, which
 * `expectValues` compares one by one. The tables go from plain count fields, through skipped
 * blanks, to fractions, exponents and other bases. The last test takes texts whose value is beyond
 * double and expects a Failure instead.
 */
#include "bulletin/number_value.h"

#include <gtest/gtest.h>

#include <string>

#include "base/failure.h"

namespace talvenmark {
namespace {

struct Case {
  std::string text;
  double value;
};

void expectValues(const Case* begin, const Case* end) {
  // The comparison has no tolerance, so a result one rounding step off fails. Zero matches either
  // sign, which "-" needs: it reads as -0.
  for (const Case* c = begin; c != end; ++c) {
    EXPECT_EQ(numberValue(c->text), c->value) << testing::PrintToString(c->text);
  }
}

TEST(NumberValue, ReadsTheFieldsOfTheUserBase) {
  const Case cases[] = {
      {"", 0},
      {"   ", 0},
      {"          ", 0},  // an empty count field
      {"   42", 42},
      {"123       ", 123},
      {"1970", 1970},
      {"9999999999", 9999999999.0},  // ten digits: beyond 32 bits, still exact
      {"0000001234", 1234},
      {"-7", -7},
      {"+7", 7},
      {"12/25", 12},
      {"\x03"
       "12",
       0},  // ETX pads the host's fields
      {"12\x03\x03\x03", 12},
      {"12-3", 12},
      {"12%", 12},
      {"abc", 0},
      {"-", 0},
      {".", 0},
      {"E5", 0},
  };
  expectValues(std::begin(cases), std::end(cases));
}

TEST(NumberValue, SkipsBlanksTabsAndLineEndsAnywhere) {
  const Case cases[] = {
      {"1 2", 12}, {" \t1\r\n2 \t", 12}, {"- 7", -7}, {"1 . 5 E 3", 1500}, {"1.5E - 3", 0.0015}, {"& h 1f", 31},
  };
  expectValues(std::begin(cases), std::end(cases));
}

TEST(NumberValue, ReadsFractionsExponentsAndOtherBases) {
  const Case cases[] = {
      {"1.5E3", 1500},
      {"1.5e3", 1500},
      {"1.5D3", 1500},
      {"1.5d+3", 1500},
      {"25E-1", 2.5},
      {".5", 0.5},
      {"-.25", -0.25},
      {"1E", 1},  // an exponent without digits adds nothing
      {"1E-", 1},
      {"1EX", 1},
      {"0.1", 0.1},  // correctly rounded, not 1 / 10 computed by hand
      {"123456789012345678901234567890", 123456789012345678901234567890.0},
      {"9007199254740993", 9007199254740992.0},  // 2^53 + 1 rounds to even
      {"1E-400", 0},                             // underflow passes quietly
      {"&H1F", 31},
      {"&hff", 255},
      {"&O17", 15},
      {"&17", 15},
      {"&18", 1},  // 8 is no octal digit
      {"&HG", 0},
      {"&", 0},
  };
  expectValues(std::begin(cases), std::end(cases));
}

TEST(NumberValue, FailsOnAValueBeyondDouble) {
  // The first two overflow through their exponents in strtod. The 401 digits start in the
  // whole-number loop, and the twentieth significant one hands the text to decimalValue. The 300
  // hexadecimal digits come to about 2^1200, past double's limit near 2^1024, so radixValue's sum
  // becomes infinite.
  const std::string texts[] = {"1E999", "-1D400", "1" + std::string(400, '0'), "&H" + std::string(300, 'F')};
  for (const auto& text : texts) {
    try {
      numberValue(text);
      ADD_FAILURE() << "no failure for " << text;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.reason(), "overflow") << text;
    }
  }
}

}  // namespace
}  // namespace talvenmark
