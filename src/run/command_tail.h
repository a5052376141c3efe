#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talvenmark {

// The text after the program name, the way the program has always taken it:
// leading blanks removed, letters a to z upper-cased, everything else (the
// trailing blanks too) left as it is; and the words it was typed as, for
// what the operator is told of them.
class CommandTail {
 public:
  // A tail typed as one text: its words are what stands between blanks.
  explicit CommandTail(std::string_view raw);

  // Joins the arguments of a Unix command line into the one text a command
  // tail is: every argument followed by one blank, in order. The blank after
  // the last one matters: a selector is found only with its blank. The
  // arguments are its words, as typed.
  static CommandTail fromArguments(int argc, const char* const* argv);

  bool empty() const { return text_.empty(); }
  const std::string& text() const { return text_; }
  // As typed, case and all; none of them empty.
  const std::vector<std::string>& words() const { return words_; }

  // Whether a selector such as "/1 " stands anywhere in the tail.
  bool selects(std::string_view selector) const { return text_.find(selector) != std::string::npos; }

 private:
  CommandTail(std::string_view raw, std::vector<std::string> words);

  std::string text_;
  std::vector<std::string> words_;
};

}  // namespace talvenmark
