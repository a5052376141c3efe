#pragma once

#include <array>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace talvenmark {

// The console of the tests: the PC screen as the operator would see it, row
// by row in its colours, and the lines a plain console would print, so a test
// checks what is shown rather than the calls that show it.
class RecordingConsole : public Console {
 public:
  // A row of the screen or a printed line: its text and colours. On the
  // screen the colours are those of the row's first character and the text
  // has no blanks at its end.
  struct Line {
    int foreground;
    int background;
    std::string text;
    bool operator==(const Line&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Line& line) {
      return out << line.foreground << " on " << line.background << " \"" << line.text << "\"";
    }
  };

  RecordingConsole();

  void setColours(int foreground, int background) override;
  void clearWindow() override;
  void writeFrameRow(int row, std::string_view text) override;
  void setProgressWindow() override;
  void writeLine(std::string_view text) override;
  void restore() override;
  void writeBelowFrame(std::string_view text) override;

  // Rows 1 to 25 as they stand now. Before the first clear every row is blank
  // in 7 on 0.
  std::vector<Line> screen() const;
  // The lines written with writeLine, with the colours they were written in:
  // what a plain console prints.
  const std::vector<Line>& lines() const { return lines_; }
  // Just the texts of lines().
  std::vector<std::string> lineTexts() const;
  // The lines a terminal shows below the frame after the run.
  const std::vector<std::string>& belowFrame() const { return belowFrame_; }
  // Whether the terminal was given back.
  bool restored() const { return restored_; }

  int foreground() const { return foreground_; }
  int background() const { return background_; }

 private:
  struct Cell {
    char byte;
    int foreground;
    int background;
  };
  using Row = std::array<Cell, screenColumns>;

  Row blankRow() const;
  void put(int row, std::string_view text);

  int foreground_ = 7;
  int background_ = 0;
  std::array<Row, screenRows> cells_;
  int windowTop_ = 1;
  int windowBottom_ = screenRows;
  int cursorRow_ = 1;
  std::vector<Line> lines_;
  std::vector<std::string> belowFrame_;
  bool restored_ = false;
};

}  // namespace talvenmark
