/*
 * Keeps in memory what is written to the console, so that it can be looked at afterwards. Frame
 * rows and lines land in a grid of coloured cells, which screen() reads back as it would look,
 * while each line is also stored whole for lineTexts(). Rows are counted from 1, the grid's
 * indexes from 0.
 */
#include "support/recording_console.h"

#include <algorithm>

namespace talvenmark {

RecordingConsole::RecordingConsole() { cells_.fill(blankRow()); }

RecordingConsole::Row RecordingConsole::blankRow() const {
  Row row;
  row.fill(Cell{' ', foreground_, background_});
  return row;
}

// Text beyond the row's width is dropped; a row off the screen makes at() throw.
void RecordingConsole::put(int row, std::string_view text) {
  Row& cells = cells_.at(row - 1);
  for (std::size_t column = 0; column < text.size() && column < cells.size(); ++column) {
    cells[column] = Cell{text[column], foreground_, background_};
  }
}

void RecordingConsole::setColours(int foreground, int background) {
  foreground_ = foreground;
  background_ = background;
}

void RecordingConsole::clearWindow() {
  for (int row = windowTop_; row <= windowBottom_; ++row) cells_.at(row - 1) = blankRow();
  cursorRow_ = windowTop_;
}

void RecordingConsole::writeFrameRow(int row, std::string_view text) { put(row, text); }

void RecordingConsole::setProgressWindow() {
  windowTop_ = progressWindowTop;
  windowBottom_ = progressWindowBottom;
  cursorRow_ = windowTop_;
}

// As the terminal shows it: a line longer than the screen goes on in the next
// row, and a line end in the window's last row scrolls the window.
void RecordingConsole::writeLine(std::string_view text) {
  lines_.push_back({foreground_, background_, std::string(text)});
  // The body runs once even for an empty text, which so takes a row. A text of exactly
  // screenColumns bytes takes one row, one byte more takes two.
  do {
    put(cursorRow_, text.substr(0, screenColumns));
    text.remove_prefix(std::min<std::size_t>(text.size(), screenColumns));
    if (cursorRow_ < windowBottom_) {
      ++cursorRow_;
    } else {
      // Moves the window's top row to its bottom, where it is blanked: in a window of rows 3 to 5,
      // indexes 2, 3, 4 become 3, 4, 2. The cursor stays in the last row.
      std::rotate(cells_.begin() + windowTop_ - 1, cells_.begin() + windowTop_, cells_.begin() + windowBottom_);
      cells_.at(windowBottom_ - 1) = blankRow();
    }
  } while (!text.empty());
}

void RecordingConsole::restore() { restored_ = true; }

void RecordingConsole::writeBelowFrame(std::string_view text) { belowFrame_.emplace_back(text); }

std::vector<RecordingConsole::Line> RecordingConsole::screen() const {
  std::vector<Line> rows;
  for (const Row& cells : cells_) {
    std::string text;
    for (const Cell& cell : cells) text += cell.byte;
    // In a row of blanks nothing is found, and npos + 1 wraps to 0, so the whole text is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    rows.push_back({cells[0].foreground, cells[0].background, text});
  }
  return rows;
}

std::vector<std::string> RecordingConsole::lineTexts() const {
  std::vector<std::string> texts;
  for (const Line& line : lines_) texts.push_back(line.text);
  return texts;
}

}  // namespace talvenmark
