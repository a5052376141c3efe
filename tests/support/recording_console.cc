#include "support/recording_console.h"

namespace talvenmark {

void RecordingConsole::setColours(int foreground, int background) {
  foreground_ = foreground;
  background_ = background;
  events_.push_back("colours " + std::to_string(foreground) + " " + std::to_string(background));
}

void RecordingConsole::clearWindow() { events_.push_back("clear"); }

void RecordingConsole::writeFrameRow(int row, std::string_view text) {
  events_.push_back("frame " + std::to_string(row) + " " + std::string(text));
}

void RecordingConsole::setProgressWindow() { events_.push_back("window"); }

void RecordingConsole::writeLine(std::string_view text) {
  events_.push_back("line " + std::string(text));
  lines_.push_back({foreground_, background_, std::string(text)});
}

void RecordingConsole::restore() { events_.push_back("restore"); }

std::vector<std::string> RecordingConsole::lineTexts() const {
  std::vector<std::string> texts;
  for (const Line& line : lines_) texts.push_back(line.text);
  return texts;
}

}  // namespace talvenmark
