#pragma once

#include <string_view>

namespace talvenmark {

// The PC text console the program was made for: 80 by 25 characters, the
// 16-colour palette (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta,
// 6 brown, 7 light grey, 8 to 15 their bright forms; a foreground of 16 to
// 31 is the colour 16 lower, blinking). Rows and columns count from 1.
//
// Text handed to the console is code page 437 bytes; turning it into what a
// terminal shows is the console's business alone.
class Console {
 public:
  virtual ~Console() = default;

  virtual void setColours(int foreground, int background) = 0;

  // Fills the current window with blanks in the current colours and puts the
  // cursor in its first row, column 1. Before setProgressWindow the window is
  // the whole screen.
  virtual void clearWindow() = 0;

  // Places the cursor at `row`, column 1, of the whole screen and writes one
  // line of the frame there.
  virtual void writeFrameRow(int row, std::string_view text) = 0;

  // Narrows the window to the progress window, rows 5 to 20; the cursor goes
  // to row 5, column 1. Later lines scroll within these rows only.
  virtual void setProgressWindow() = 0;

  // Writes one line at the cursor and moves to the start of the next row,
  // scrolling the window when the cursor stands in its last row.
  virtual void writeLine(std::string_view text) = 0;

  // Called once when the run ends, on every path: gives the terminal back to
  // the shell in a usable state.
  virtual void restore() = 0;
  // After restore: the run's closing line for the operator. At a terminal
  // it stands below the frame, where the shell's prompt would have come, so
  // the prompt follows in the last row and the frame stays whole; in a log
  // it is the last line, so that a good night ends in its verdict.
  virtual void writeBelowFrame(std::string_view text) = 0;
};

// The PC screen's size, and the progress window rows of the framed screen.
inline constexpr int screenColumns = 80;
inline constexpr int screenRows = 25;
inline constexpr int progressWindowTop = 5;
inline constexpr int progressWindowBottom = 20;

}  // namespace talvenmark
