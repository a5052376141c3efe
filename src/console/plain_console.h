#pragma once

#include <iosfwd>
#include <string_view>

#include "console/console.h"

namespace talvenmark {

// The console for a pipe, a log file or cron mail: only the lines of the
// progress window and the usage screen, then the closing line, in UTF-8,
// one per "\n"-ended line. Frame, colours, clears and the terminal's state
// mean nothing there, so they leave no trace.
class PlainConsole : public Console {
 public:
  explicit PlainConsole(std::ostream& out) : out_(out) {}

  void setColours(int, int) override {}
  void clearWindow() override {}
  void writeFrameRow(int, std::string_view) override {}
  void setProgressWindow() override {}
  void writeLine(std::string_view text) override;
  void restore() override {}
  void writeBelowFrame(std::string_view text) override { writeLine(text); }

 private:
  std::ostream& out_;
};

}  // namespace talvenmark
