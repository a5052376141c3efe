#include "base/shown_path.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace talvenmark {
namespace {

TEST(ShownPath, ShowsWhatATerminalWouldObeyAsHexAndLeavesTheRest) {
  struct Case {
    std::string path;
    std::string onConsole;  // where every other byte becomes a glyph
    std::string onStandardError;
  } cases[] = {
      {"/bbs/text/STATS", "/bbs/text/STATS", "/bbs/text/STATS"},
      {"text\x1b[2J/STATS", "text\\x1b[2J/STATS", "text\\x1b[2J/STATS"},
      {std::string("a\0b\x7f", 4), "a\\x00b\\x7f", "a\\x00b\\x7f"},
      // Eight-bit controls, on their own and in UTF-8.
      {"text\x9b"
       "2J",
       "text\x9b"
       "2J",
       "text\\x9b2J"},
      {"text\x80\x9f", "text\x80\x9f", "text\\x80\\x9f"},
      {"text\xc2\x9b"
       "2J",
       "text\xc2\x9b"
       "2J",
       "text\\xc2\\x9b2J"},
      {"\xc2\x80\xc2\x9f", "\xc2\x80\xc2\x9f", "\\xc2\\x80\\xc2\\x9f"},
      // Characters whose later bytes lie in 0x80 to 0x9F are no controls.
      {"M\xc3\xbcller", "M\xc3\xbcller", "M\xc3\xbcller"},
      {"\xc2\xa0\xe2\x82\xac\xf0\x9f\x98\x80", "\xc2\xa0\xe2\x82\xac\xf0\x9f\x98\x80",
       "\xc2\xa0\xe2\x82\xac\xf0\x9f\x98\x80"},
      {"\xed\x9f\xbf", "\xed\x9f\xbf", "\xed\x9f\xbf"},
      // Bytes that make no character: a control byte among them is shown,
      // any other stays.
      {"\xc2", "\xc2", "\xc2"},
      {"\xc2\x41", "\xc2\x41", "\xc2\x41"},
      {"\xc0\x80", "\xc0\x80", "\xc0\\x80"},
      {"\xe2\x82", "\xe2\x82", "\xe2\\x82"},
      {"\xed\xa0\x80", "\xed\xa0\x80", "\xed\xa0\\x80"},
      {"\xf4\x90\x80\x80", "\xf4\x90\x80\x80", "\xf4\\x90\\x80\\x80"},
      {"\xa9 1994", "\xa9 1994", "\xa9 1994"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shownPath(c.path), c.onConsole) << ::testing::PrintToString(c.path);
    EXPECT_EQ(shownPathOnStandardError(c.path), c.onStandardError) << ::testing::PrintToString(c.path);
  }
}

// A path ends a character where it ends, whatever bytes lie beyond it.
TEST(ShownPath, ACharacterCutShortByTheEndOfThePathIsNone) {
  const std::string_view bytes = "\xc2\x80";
  EXPECT_EQ(shownPathOnStandardError(bytes.substr(0, 1)), "\xc2");
}

}  // namespace
}  // namespace talvenmark
