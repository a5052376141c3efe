#include "console/terminal_console.h"

#include <algorithm>
#include <ostream>
#include <utility>

#include "base/system/signals.h"
#include "console/code_page_437.h"

namespace talvenmark {

namespace {

constexpr int rowBelowFrame = 24;

// PC colour numbers count blue as 1 and red as 4; ANSI has them the other way
// round (and brown is ANSI's yellow).
constexpr int ansiColourOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// One full SGR sequence for a PC colour pair. It starts from a reset so no
// blink lingers from the colours before. The PC hid a foreground equal to its
// background (the failure screen's first line is red on red, blinking); here
// it turns to the other intensity of its colour so the line can be read.
std::string ansiColours(int foreground, int background) {
  bool blink = (foreground & 16) != 0;
  int fore = foreground & 15;
  int back = background & 15;
  if (fore == back) fore ^= 8;
  std::string sequence = "\x1b[0";
  if (blink) sequence += ";5";
  sequence += ";" + std::to_string((fore < 8 ? 30 : 90) + ansiColourOfPc[fore & 7]);
  sequence += ";" + std::to_string((back < 8 ? 40 : 100) + ansiColourOfPc[back & 7]);
  return sequence + "m";
}

std::string cursorTo(int row) { return "\x1b[" + std::to_string(row) + ";1H"; }

// `text` in at most `columns` characters, each byte one of them: the start
// and the end of a longer one around "...".
std::string elidedMiddle(std::string_view text, int columns) {
  const std::size_t width = static_cast<std::size_t>(columns);
  if (text.size() <= width) return std::string(text);
  constexpr std::string_view ellipsis = "...";
  const std::size_t head = (width - ellipsis.size()) / 2;
  const std::size_t tail = width - ellipsis.size() - head;
  return std::string(text.substr(0, head)) + std::string(ellipsis) + std::string(text.substr(text.size() - tail));
}

}  // namespace

TerminalConsole::TerminalConsole(std::ostream& out, bool showColours, int columns)
    : out_(out),
      showColours_(showColours),
      columns_(columns),
      colours_(ansiColours(7, 0)),  // the PC's colours at start
      windowTop_(1),
      windowBottom_(screenRows) {}

TerminalConsole::~TerminalConsole() { restore(); }

void TerminalConsole::setColours(int foreground, int background) {
  std::string colours = ansiColours(foreground, background);
  if (colours == colours_) return;
  colours_ = std::move(colours);
  coloursSent_ = false;
}

void TerminalConsole::appendColours(std::string& sequence) {
  if (!showColours_ || coloursSent_) return;
  sequence += colours_;
  coloursSent_ = true;
  attributesOnTerminal_ = true;
}

void TerminalConsole::emit(const std::string& sequence) {
  out_ << sequence;
  out_.flush();
  // A signal that ends the process at once gives the terminal back too.
  std::string undoing = restoringSequence();
  if (undoing != handedOver_) {
    writeOnTheWayOut(undoing);
    handedOver_ = std::move(undoing);
  }
}

void TerminalConsole::clearWindow() {
  std::string sequence;
  bool wholeScreen = windowTop_ == 1;
  if (wholeScreen) {
    // Beyond the 80 by 25 screen a larger terminal is wiped in its own
    // colours, so nothing of the shell stays beside the screen.
    if (attributesOnTerminal_) sequence += "\x1b[0m";
    attributesOnTerminal_ = coloursSent_ = false;
    sequence += "\x1b[2J";
  }
  appendColours(sequence);
  // Blanks rather than an erase: a terminal without background colour erase
  // would clear to its default colours, not to the window's.
  const std::string blanks(screenColumns, ' ');
  for (int row = windowTop_; row <= windowBottom_; ++row) sequence += cursorTo(row) + blanks;
  sequence += cursorTo(windowTop_);
  emit(sequence);
}

void TerminalConsole::writeFrameRow(int row, std::string_view text) {
  std::string sequence;
  appendColours(sequence);
  sequence += cursorTo(row) + codePage437ToUtf8(text.substr(0, screenColumns));
  framed_ = true;
  emit(sequence);
}

void TerminalConsole::setProgressWindow() {
  windowTop_ = progressWindowTop;
  windowBottom_ = progressWindowBottom;
  // Setting the region homes the cursor, so the move comes after it.
  std::string sequence = "\x1b[" + std::to_string(windowTop_) + ";" + std::to_string(windowBottom_) + "r";
  sequence += cursorTo(windowTop_);
  scrollingRegionSet_ = true;
  framed_ = true;
  emit(sequence);
}

void TerminalConsole::writeLine(std::string_view text) {
  std::string sequence;
  appendColours(sequence);
  // A line longer than the screen goes on in the next row at column 1, as on
  // the PC, instead of running past column 80 on a wider terminal. CR LF, not
  // LF alone: the terminal may be in raw mode, and LF in the window's last row
  // is what scrolls the window.
  do {
    sequence += codePage437ToUtf8(text.substr(0, screenColumns)) + "\r\n";
    text.remove_prefix(std::min<size_t>(text.size(), screenColumns));
  } while (!text.empty());
  emit(sequence);
}

std::string TerminalConsole::restoringSequence() const {
  std::string sequence;
  if (scrollingRegionSet_) sequence += "\x1b[r";
  if (attributesOnTerminal_) sequence += "\x1b[0m";
  if (framed_) sequence += cursorTo(rowBelowFrame);
  return sequence;
}

void TerminalConsole::restore() {
  const std::string sequence = restoringSequence();
  scrollingRegionSet_ = attributesOnTerminal_ = framed_ = coloursSent_ = false;
  windowTop_ = 1;
  windowBottom_ = screenRows;
  if (!sequence.empty()) emit(sequence);
}

void TerminalConsole::writeBelowFrame(std::string_view text) {
  emit(codePage437ToUtf8(elidedMiddle(text, columns_)) + "\r\n");
}

}  // namespace talvenmark
