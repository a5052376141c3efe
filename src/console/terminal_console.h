#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "console/console.h"

namespace talvenmark {

// The PC console drawn on a real terminal with ANSI/VT sequences: an 80 by 25
// screen in the top-left corner of a terminal at least that large, and the
// progress window as the terminal's own scrolling region, so lines scroll
// within rows 5 to 20 and the frame around them stays put.
//
// No alternate screen: the frame, and after a failure the progress lines that
// led up to it, are meant to stay on the terminal after the run, the way they
// stayed on the PC screen.
class TerminalConsole : public Console {
 public:
  // With `showColours` false (the operator set NO_COLOR) the same screen is
  // drawn without a single colour or blink sequence. `columns` is the
  // terminal's width, at least the screen's.
  TerminalConsole(std::ostream& out, bool showColours, int columns = screenColumns);
  // Restores the terminal if the run did not get to it: a scrolling region
  // left behind would trap the shell in rows 5 to 20.
  ~TerminalConsole() override;

  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void setColours(int foreground, int background) override;
  void clearWindow() override;
  void writeFrameRow(int row, std::string_view text) override;
  void setProgressWindow() override;
  void writeLine(std::string_view text) override;
  // Resets the scrolling region and the attributes and, once the frame has
  // been drawn, leaves the cursor in row 24, below the frame, for the shell
  // prompt. Calling it again does nothing more.
  void restore() override;
  // The terminal is the shell's again: the line goes in its own colours. One
  // wider than the terminal loses its middle to "...", so that it ends in
  // its own row and the prompt after it does not scroll the frame away.
  void writeBelowFrame(std::string_view text) override;

 private:
  void appendColours(std::string& sequence);
  void emit(const std::string& sequence);
  // What gives the terminal back as it is now, for restore() and for a
  // signal that ends the process before restore() can run.
  std::string restoringSequence() const;

  std::ostream& out_;
  bool showColours_;
  int columns_;
  // The attributes of the current colours, and whether the terminal is set to
  // them: they are sent only before something is drawn in them.
  std::string colours_;
  bool coloursSent_ = false;
  // What restore has to undo: attributes of ours rather than the terminal's
  // defaults, the scrolling region, the cursor inside the frame.
  bool attributesOnTerminal_ = false;
  bool scrollingRegionSet_ = false;
  bool framed_ = false;
  int windowTop_;
  int windowBottom_;
  // What a signal that ends the process writes on the way out.
  std::string handedOver_;
};

}  // namespace talvenmark
