#include "console/code_page_437.h"

#include <gtest/gtest.h>

#include <map>

namespace talvenmark {
namespace {

// The whole code page against a chart of it made apart from the table in
// the code, as UTF-8 text, sixteen bytes to a row: rows 0 and 1 and byte 127
// the PC screen's glyphs, rows 2 to 7 ASCII, rows 8 to F as the C library's
// converter gives code page 437 (iconv -f CP437 -t UTF-8). Byte 0 shows as a
// blank.
TEST(CodePage437, EveryByteShowsItsGlyphOfThePcScreen) {
  const char* const chart[16] = {
      " \u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a\u266b\u263c",
      "\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc",
      " !\"#$%&'()*+,-./",
      "0123456789:;<=>?",
      "@ABCDEFGHIJKLMNO",
      "PQRSTUVWXYZ[\\]^_",
      "`abcdefghijklmno",
      "pqrstuvwxyz{|}~\u2302",
      "\u00c7\u00fc\u00e9\u00e2\u00e4\u00e0\u00e5\u00e7\u00ea\u00eb\u00e8\u00ef\u00ee\u00ec\u00c4\u00c5",
      "\u00c9\u00e6\u00c6\u00f4\u00f6\u00f2\u00fb\u00f9\u00ff\u00d6\u00dc\u00a2\u00a3\u00a5\u20a7\u0192",
      "\u00e1\u00ed\u00f3\u00fa\u00f1\u00d1\u00aa\u00ba\u00bf\u2310\u00ac\u00bd\u00bc\u00a1\u00ab\u00bb",
      "\u2591\u2592\u2593\u2502\u2524\u2561\u2562\u2556\u2555\u2563\u2551\u2557\u255d\u255c\u255b\u2510",
      "\u2514\u2534\u252c\u251c\u2500\u253c\u255e\u255f\u255a\u2554\u2569\u2566\u2560\u2550\u256c\u2567",
      "\u2568\u2564\u2565\u2559\u2558\u2552\u2553\u256b\u256a\u2518\u250c\u2588\u2584\u258c\u2590\u2580",
      "\u03b1\u00df\u0393\u03c0\u03a3\u03c3\u00b5\u03c4\u03a6\u0398\u03a9\u03b4\u221e\u03c6\u03b5\u2229",
      "\u2261\u00b1\u2265\u2264\u2320\u2321\u00f7\u2248\u00b0\u2219\u00b7\u221a\u207f\u00b2\u25a0\u00a0",
  };
  for (int row = 0; row < 16; ++row) {
    std::string bytes;
    for (int column = 0; column < 16; ++column) bytes += static_cast<char>(row * 16 + column);
    EXPECT_EQ(codePage437ToUtf8(bytes), chart[row]) << "row " << std::hex << row;
  }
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
