/*
 * Compares what `TerminalConsole` writes into a string stream with the exact escape sequences
 * expected. `drawn` runs a list of calls on a new console and takes the output before the console
 * is destroyed; the two tests that set a width or watch the destructor build their own console
 * instead. `framedRunThatFails` is one long run shared by the test without colours and the restore
 * test. Passing false for the colours leaves only text and positions to compare.
 */
#include "console/terminal_console.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <sstream>

#include "console/code_page_437.h"

namespace talvenmark {
namespace {

using Steps = std::function<void(TerminalConsole&)>;

// What the console sent to the terminal, up to (not including) its destructor.
std::string drawn(const Steps& steps, bool showColours = true) {
  // Declared before the console, whose destructor may still write to it. The returned string is
  // taken before that, so the destructor's restoring bytes are not in it.
  std::ostringstream out;
  TerminalConsole console(out, showColours);
  steps(console);
  return out.str();
}

std::string blankRows(int top, int bottom) {
  std::string rows;
  for (int row = top; row <= bottom; ++row) rows += "\x1b[" + std::to_string(row) + ";1H" + std::string(80, ' ');
  return rows;
}

// The screen of a run that fails in its first section, through every call.
void framedRunThatFails(TerminalConsole& console) {
  console.clearWindow();
  console.clearWindow();
  console.setColours(1, 7);
  console.writeFrameRow(1, "banner one");
  console.writeFrameRow(2, "banner two");
  console.setColours(12, 1);
  console.writeFrameRow(3, "banner \xDB");
  console.setColours(15, 7);
  for (int row : {4, 21}) console.writeFrameRow(row, std::string(80, '-'));
  for (int row : {22, 23}) console.writeFrameRow(row, std::string(80, ' '));
  console.setProgressWindow();
  console.setColours(13, 0);
  console.writeLine("Birthdays");
  console.setColours(20, 4);
  console.writeLine("the failure screen's first line");
  console.setColours(12, 0);
  console.writeLine("its second line");
  console.clearWindow();
}

// For 12 on 1 the foreground is bright, 90 plus ANSI 1 for PC 4, and the background 40 plus ANSI 4
// for PC 1: "91;44". For 20 on 4, bit 16 gives the blink, the remaining 4 equals the background
// and is flipped to 12: "5;91;41".
TEST(TerminalConsole, ShowsThePcPaletteInAnsiColours) {
  struct Case {
    int foreground;
    int background;
    std::string_view sequence;
  } cases[] = {
      {7, 0, "\x1b[0;37;40m"},
      {1, 7, "\x1b[0;34;47m"},
      {12, 1, "\x1b[0;91;44m"},
      {15, 7, "\x1b[0;97;47m"},
      {2, 0, "\x1b[0;32;40m"},
      {3, 0, "\x1b[0;36;40m"},
      {4, 0, "\x1b[0;31;40m"},
      {5, 0, "\x1b[0;35;40m"},
      {6, 0, "\x1b[0;33;40m"},
      {8, 0, "\x1b[0;90;40m"},
      {9, 0, "\x1b[0;94;40m"},
      {10, 0, "\x1b[0;92;40m"},
      {11, 0, "\x1b[0;96;40m"},
      {13, 0, "\x1b[0;95;40m"},
      {14, 0, "\x1b[0;93;40m"},
      {28, 0, "\x1b[0;5;91;40m"},
      {16 + 9, 0, "\x1b[0;5;94;40m"},
      // A foreground equal to its background takes the other intensity.
      {20, 4, "\x1b[0;5;91;41m"},
      {4, 4, "\x1b[0;91;41m"},
      {0, 0, "\x1b[0;90;40m"},
      {7, 7, "\x1b[0;97;47m"},
      {15, 15, "\x1b[0;37;107m"},
  };
  for (const auto& c : cases) {
    std::string out = drawn([&](TerminalConsole& console) {
      console.setColours(c.foreground, c.background);
      // An empty line shows no glyph but still sends the pending colours, so the output is their
      // sequence and CR LF alone. 7 on 0 is sent too: it equals the starting colours, but those
      // have not gone out yet.
      console.writeLine("");
    });
    EXPECT_EQ(out, std::string(c.sequence) + "\r\n") << c.foreground << " on " << c.background;
  }
}

TEST(TerminalConsole, SendsColoursOnlyWhenSomethingIsDrawnInThem) {
  struct Case {
    const char* name;
    Steps steps;
    std::string_view out;
  } cases[] = {
      {"the PC's 7 on 0 before any colours are set", [](TerminalConsole& c) { c.writeLine("a"); },
       "\x1b[0;37;40m"
       "a\r\n"},
      {"only the last of several settings",
       [](TerminalConsole& c) {
         c.setColours(13, 0);
         // Replaces 13 on 0 before anything is drawn, so that pair never reaches the terminal.
         c.setColours(3, 0);
         c.writeLine("a");
         c.writeLine("b");
       },
       "\x1b[0;36;40m"
       "a\r\n"
       "b\r\n"},
      {"nothing for the colours already shown",
       [](TerminalConsole& c) {
         c.setColours(3, 0);
         c.writeLine("a");
         // Gives the sequence already held, so `setColours` returns before it marks the colours as
         // unsent.
         c.setColours(3, 0);
         c.writeLine("b");
       },
       "\x1b[0;36;40m"
       "a\r\n"
       "b\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(drawn(c.steps), c.out) << c.name;
}

TEST(TerminalConsole, ClearsTheCurrentWindowInTheCurrentColours) {
  std::string wholeScreen =
      "\x1b[2J"
      "\x1b[0;37;40m" +
      blankRows(1, 25) + "\x1b[1;1H";
  struct Case {
    const char* name;
    Steps steps;
    std::string out;
  } cases[] = {
      {"the whole screen at start", [](TerminalConsole& c) { c.clearWindow(); }, wholeScreen},
      {"the whole screen again: the rest of the terminal in its own colours",
       [](TerminalConsole& c) {
         c.clearWindow();
         // The first clear left attributes on, so a reset precedes this wipe; the colours then
         // count as unsent and go out again for the blanks.
         c.clearWindow();
       },
       wholeScreen + "\x1b[0m" + wholeScreen},
      {"the progress window",
       [](TerminalConsole& c) {
         c.setProgressWindow();
         c.setColours(28, 0);
         // No wipe of the whole screen here, which would take the frame with it: only the window's
         // 16 rows are blanked.
         c.clearWindow();
       },
       "\x1b[5;20r"
       "\x1b[5;1H"
       "\x1b[0;5;91;40m" +
           blankRows(5, 20) + "\x1b[5;1H"},
  };
  for (const auto& c : cases) EXPECT_EQ(drawn(c.steps), c.out) << c.name;
}

TEST(TerminalConsole, ScrollsLinesWithinTheProgressWindow) {
  std::string out = drawn([](TerminalConsole& c) {
    c.setProgressWindow();
    c.writeLine("Birthdays");
  });
  EXPECT_EQ(out,
            "\x1b[5;20r"
            "\x1b[5;1H"
            "\x1b[0;37;40m"
            "Birthdays\r\n");
}

TEST(TerminalConsole, KeepsLinesAndFrameRowsWithinEightyColumns) {
  // `writeLine` loops until the text is used up but runs at least once: "" gives one CR LF, 80
  // characters leave nothing over and add no blank row, and 81 leave "y" for a second pass.
  // `writeFrameRow` drops the 81st character instead.
  std::string x80(80, 'x');
  struct Case {
    const char* name;
    Steps steps;
    std::string out;
  } cases[] = {
      {"an empty line", [](TerminalConsole& c) { c.writeLine(""); }, "\r\n"},
      {"a line of 80", [&](TerminalConsole& c) { c.writeLine(x80); }, x80 + "\r\n"},
      {"a line of 81 goes on in the next row", [&](TerminalConsole& c) { c.writeLine(x80 + "y"); }, x80 + "\r\ny\r\n"},
      {"a frame row at its row, cut at 80", [&](TerminalConsole& c) { c.writeFrameRow(21, x80 + "y"); },
       "\x1b[21;1H" + x80},
  };
  for (const auto& c : cases) EXPECT_EQ(drawn(c.steps, false), c.out) << c.name;
}

TEST(TerminalConsole, NeverSendsTheControlBytesOfItsText) {
  std::string everyByte;
  for (int byte = 0; byte < 256; ++byte) everyByte += static_cast<char>(byte);
  std::string_view bytes = everyByte;

  // 256 bytes make three rows of 80 and one of 16. The cut is made on bytes before the conversion,
  // so no UTF-8 character is split.
  EXPECT_EQ(drawn([&](TerminalConsole& c) { c.writeLine(bytes); }, false),
            codePage437ToUtf8(bytes.substr(0, 80)) + "\r\n" + codePage437ToUtf8(bytes.substr(80, 80)) + "\r\n" +
                codePage437ToUtf8(bytes.substr(160, 80)) + "\r\n" + codePage437ToUtf8(bytes.substr(240)) + "\r\n");
  EXPECT_EQ(drawn([&](TerminalConsole& c) { c.writeFrameRow(1, bytes.substr(0, 32)); }, false),
            "\x1b[1;1H" + codePage437ToUtf8(bytes.substr(0, 32)));
}

TEST(TerminalConsole, WithoutColoursDrawsTheSameScreenWithoutAnyAttribute) {
  Steps run = [](TerminalConsole& c) {
    framedRunThatFails(c);
    // Part of the steps, so that the restoring sequences are compared too.
    c.restore();
  };
  std::string coloured = drawn(run);
  std::string plain = drawn(run, false);
  static const std::regex attributes("\x1b\\[[0-9;]*m");
  EXPECT_FALSE(std::regex_search(plain, attributes));
  // Only sequences ending in "m" are taken out, so cursor moves, the scrolling region and the wipe
  // must match in content and order.
  EXPECT_EQ(plain, std::regex_replace(coloured, attributes, ""));
}

TEST(TerminalConsole, WritesBelowTheFrameInTheTerminalsOwnColours) {
  std::string out = drawn([](TerminalConsole& c) {
    c.setProgressWindow();
    c.setColours(28, 0);
    c.clearWindow();
    c.restore();
    // The literal is split after 0x9B because a hex escape would swallow the "1" as a further
    // digit. That byte must come out as a cent sign: raw, it starts a control sequence on some
    // terminals, and "1m" would complete it.
    c.writeBelowFrame(
        "wrote text/S\x1b[2J\x9b"
        "1m");
  });
  const std::string restored =
      "\x1b[r"
      "\x1b[0m"
      "\x1b[24;1H";
  // Has to stop the test on failure: with npos the sum below would wrap round to a small offset
  // and compare the wrong part.
  ASSERT_NE(out.find(restored), std::string::npos) << out;
  EXPECT_EQ(out.substr(out.find(restored) + restored.size()),
            "wrote text/S\xE2\x86\x90[2J\xC2\xA2"
            "1m\r\n");
}

TEST(TerminalConsole, BelowTheFrameALineWiderThanTheTerminalLosesItsMiddle) {
  // 24, 52 and 4 characters make exactly 80. One more at width 80 leaves 77 around the "...": 38
  // from the start and 39 from the end. At width 100 it is 48 and 49.
  const std::string eighty = "talvenmark-stats: wrote " + std::string(52, 'd') + ".ASC";
  struct Case {
    int columns;
    std::string text;
    std::string shown;
  } cases[] = {
      {80, eighty, eighty},
      {80, eighty + "X", eighty.substr(0, 38) + "..." + (eighty + "X").substr(81 - 39)},
      {81, eighty + "X", eighty + "X"},
      {100, std::string(250, 'a') + "bc", std::string(48, 'a') + "..." + std::string(47, 'a') + "bc"},
      // Each byte is one column, whatever its UTF-8 form takes.
      {80, std::string(80, '\xCD'), codePage437ToUtf8(std::string(80, '\xCD'))},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    TerminalConsole console(out, true, c.columns);
    console.writeBelowFrame(c.text);
    EXPECT_EQ(out.str(), c.shown + "\r\n") << c.columns << " columns: " << c.text;
  }
}

TEST(TerminalConsole, RestoresWhatTheRunChangedOnce) {
  struct Case {
    const char* name;
    Steps steps;
    bool showColours;
    std::string_view restored;
  } cases[] = {
      {"nothing drawn", [](TerminalConsole&) {}, true, ""},
      {"the usage screen: the prompt goes below its last line",
       [](TerminalConsole& c) {
         // Neither this call nor the next sets `framed_`, so restoring resets the attributes and
         // leaves the cursor where the usage text ended.
         c.clearWindow();
         c.writeLine("usage");
       },
       true, "\x1b[0m"},
      {"the framed screen", framedRunThatFails, true,
       "\x1b[r"
       "\x1b[0m"
       "\x1b[24;1H"},
      {"the framed screen without colours", [](TerminalConsole& c) { c.setProgressWindow(); }, false,
       "\x1b[r"
       "\x1b[24;1H"},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    std::string beforeRestore, afterFirst;
    {
      // The inner scope ends the console while `out` lives on, so the check after it sees whatever
      // the destructor adds.
      TerminalConsole console(out, c.showColours);
      c.steps(console);
      beforeRestore = out.str();
      console.restore();
      afterFirst = out.str();
      console.restore();
      EXPECT_EQ(out.str(), afterFirst) << c.name << ": restored twice";
    }
    EXPECT_EQ(out.str(), afterFirst) << c.name << ": restored again when destroyed";
    EXPECT_EQ(afterFirst.substr(beforeRestore.size()), c.restored) << c.name;

    std::ostringstream unrestored;
    {
      // The steps do not restore, so the destructor has to write exactly the bytes that `restore`
      // wrote above.
      TerminalConsole console(unrestored, c.showColours);
      c.steps(console);
    }
    EXPECT_EQ(unrestored.str(), std::string(beforeRestore) + std::string(c.restored))
        << c.name << ": restored only by the destructor";
  }
}

}  // namespace
}  // namespace talvenmark
