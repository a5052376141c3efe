#include "fields/control_blanking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talvenmark {
namespace {

using Blank = void (*)(std::string_view, char*);
constexpr struct {
  const char* name;
  Blank blank;
} ways[] = {{"fast", blankControls}, {"portable", blankControlsPortably}};

TEST(ControlBlanking, EveryWayBlanksEveryControlCharacterAtAnyLength) {
  // Every byte value, in texts of every length up to past two blocks of 16,
  // so that each one lands on every position of the wide path and the tail.
  // Each text lies in memory of its own length, and the bytes around what
  // is written are watched.
  for (std::size_t length = 0; length <= 40; ++length) {
    for (int first = 0; first < 256; first += 7) {
      std::vector<char> text;
      std::string expected;
      for (std::size_t i = 0; i < length; ++i) {
        auto code = static_cast<unsigned char>((first + 11 * i) % 256);
        text.push_back(static_cast<char>(code));
        expected.push_back(code < 32 || code == 127 ? ' ' : static_cast<char>(code));
      }
      for (const auto& way : ways) {
        std::string clean(length + 32, '\xAA');
        way.blank(std::string_view(text.data(), text.size()), clean.data() + 16);
        ASSERT_EQ(clean, std::string(16, '\xAA') + expected + std::string(16, '\xAA'))
            << way.name << ", " << ::testing::PrintToString(expected);
      }
      ASSERT_EQ(blankControls(std::string_view(text.data(), text.size())), expected);
    }
  }
}

}  // namespace
}  // namespace talvenmark
