/*
 * Compares whole fields from fitField with a table of expected ones, so a missing or extra blank
 * fails too.
 */
#include "bulletin/fixed_field.h"

#include <gtest/gtest.h>

#include <string>

namespace talvenmark {
namespace {

TEST(FixedField, CutsOrPadsToTheWidth) {
  struct Case {
    std::string text;
    std::size_t width;
    // Exactly `width` characters, padding included: "1234" into 10 ends in six blanks.
    std::string field;
  } cases[] = {
      {"1234", 10, "1234      "},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", 25, "ABCDEFGHIJKLMNOPQRSTUVWXY"},
      {"", 25, std::string(25, ' ')},
      {"1234567890", 10, "1234567890"},
      {"12345678901", 10, "1234567890"},
      {" a \xDB", 6, " a \xDB  "},  // blanks and code page 437 bytes are kept as they are
  };
  for (const auto& c : cases) {
    // PrintToString quotes the text and escapes bytes like 0xDB, so blanks at its ends stay
    // visible.
    EXPECT_EQ(fitField(c.text, c.width), c.field) << testing::PrintToString(c.text) << " into " << c.width;
  }
}

}  // namespace
}  // namespace talvenmark
