#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace talvenmark {

// The console of the tests: it shows nothing and remembers every call, so a
// test can check what the operator would have seen and in which colours.
class RecordingConsole : public Console {
 public:
  struct Line {
    int foreground;
    int background;
    std::string text;
    bool operator==(const Line&) const = default;
  };

  void setColours(int foreground, int background) override;
  void clearWindow() override;
  void writeFrameRow(int row, std::string_view text) override;
  void setProgressWindow() override;
  void writeLine(std::string_view text) override;
  void restore() override;

  // Every call in order, one text each: "colours 13 0", "clear",
  // "frame 3 <text>", "window", "line <text>", "restore".
  const std::vector<std::string>& events() const { return events_; }
  // The lines written with writeLine, with the colours they were written in.
  const std::vector<Line>& lines() const { return lines_; }
  // Just the texts of lines().
  std::vector<std::string> lineTexts() const;

  int foreground() const { return foreground_; }
  int background() const { return background_; }

 private:
  int foreground_ = 7;
  int background_ = 0;
  std::vector<std::string> events_;
  std::vector<Line> lines_;
};

}  // namespace talvenmark
