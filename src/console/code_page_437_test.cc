#include "console/code_page_437.h"

#include <gtest/gtest.h>

#include <map>

namespace talvenmark {
namespace {

TEST(CodePage437, ShowsTheGlyphsOfThePcScreen) {
  struct Case {
    unsigned char byte;
    char32_t glyph;
  } cases[] = {
      {0xC9, 0x2554}, {0xCD, 0x2550}, {0xBA, 0x2551}, {0xBB, 0x2557}, {0xBC, 0x255D},
      {0xC8, 0x255A}, {0xC4, 0x2500}, {0xB3, 0x2502}, {0xDB, 0x2588}, {0xB0, 0x2591},
      {0x80, 0x00C7}, {0x9E, 0x20A7}, {0xE1, 0x00DF}, {0xFE, 0x25A0}, {0xFF, 0x00A0},
      {0x01, 0x263A}, {0x02, 0x263B}, {0x07, 0x2022}, {0x0A, 0x25D9}, {0x0D, 0x266A},
      {0x1A, 0x2192}, {0x1B, 0x2190}, {0x1F, 0x25BC}, {0x7F, 0x2302}, {0x00, U' '},
      {'A', U'A'},    {' ', U' '},    {'~', U'~'},
  };
  for (const auto& c : cases) EXPECT_EQ(codePage437Glyph(c.byte), c.glyph) << "byte " << int{c.byte};
}

// A control character reaching the terminal would move its cursor or change
// its state; a C1 code point is one too for many terminals.
TEST(CodePage437, NoByteBecomesAControlCharacterAndNoGlyphIsShownTwice) {
  std::map<char32_t, int> byteOfGlyph;
  for (int byte = 0; byte < 256; ++byte) {
    char32_t glyph = codePage437Glyph(static_cast<unsigned char>(byte));
    EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0)) << "byte " << byte;
    if (byte == 0) continue;  // the blank of byte 0 is the blank of byte 32
    auto [seen, fresh] = byteOfGlyph.emplace(glyph, byte);
    EXPECT_TRUE(fresh) << "bytes " << seen->second << " and " << byte;
  }
}

TEST(CodePage437, EncodesEachByteAsUtf8) {
  struct Case {
    std::string_view bytes;
    std::string utf8;
  } cases[] = {
      {"", ""},
      {"Top 10", "Top 10"},
      {"\xC9\xCD\xBB", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"},
      {"\xDB\xDB", "\xE2\x96\x88\xE2\x96\x88"},
      {"M\x81ller", "M\xC3\xBCller"},
      {std::string_view("\x00\x01\x7F", 3), " \xE2\x98\xBA\xE2\x8C\x82"},
      {"\x1B[2J", "\xE2\x86\x90[2J"},
  };
  for (const auto& c : cases) EXPECT_EQ(codePage437ToUtf8(c.bytes), c.utf8) << ::testing::PrintToString(c.bytes);
}

}  // namespace
}  // namespace talvenmark
