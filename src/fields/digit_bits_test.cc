#include "fields/digit_bits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace talvenmark {
namespace {

using Bits = std::uint64_t (*)(const char*);
constexpr struct {
  const char* name;
  Bits bits;
} ways[] = {{"fast", digitBits}, {"portable", digitBitsPortably}};

TEST(DigitBits, EveryWayFindsTheDigitsOnly) {
  // Every byte value in every one of the 64 places, among digits and among
  // other characters, including the neighbours of '0' and '9'.
  for (char background : {'5', 'x', '/', ':'}) {
    for (int code = 0; code < 256; ++code) {
      for (int at = 0; at < 64; ++at) {
        std::string bytes(64, background);
        bytes[at] = static_cast<char>(code);
        std::uint64_t expected = 0;
        for (int i = 0; i < 64; ++i) expected |= std::uint64_t{bytes[i] >= '0' && bytes[i] <= '9'} << i;
        for (const auto& way : ways) {
          ASSERT_EQ(way.bits(bytes.data()), expected)
              << way.name << ", byte " << code << " at " << at << " among " << background;
        }
      }
    }
  }
}

}  // namespace
}  // namespace talvenmark
