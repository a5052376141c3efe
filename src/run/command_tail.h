#pragma once

#include <string>
#include <string_view>

namespace talvenmark {

// The text after the program name, the way the program has always taken it:
// leading blanks removed, letters a to z upper-cased, everything else (the
// trailing blanks too) left as it is.
class CommandTail {
 public:
  explicit CommandTail(std::string_view raw);

  // Joins the arguments of a Unix command line into the one text a command
  // tail is: every argument followed by one blank, in order. The blank after
  // the last one matters: a selector is found only with its blank.
  static CommandTail fromArguments(int argc, const char* const* argv);

  bool empty() const { return text_.empty(); }
  const std::string& text() const { return text_; }

  // Whether a selector such as "/1 " stands anywhere in the tail.
  bool selects(std::string_view selector) const { return text_.find(selector) != std::string::npos; }

 private:
  std::string text_;
};

}  // namespace talvenmark
