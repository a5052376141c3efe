/*
 * Keeps what was typed after the program name in two forms: one upper-cased text that is searched
 * for selectors, and the words in their typed case. Both public ways in end in the private
 * constructor, which builds the text.
 */
#include "run/command_tail.h"

#include <algorithm>

namespace talvenmark {

namespace {

std::vector<std::string> wordsOf(std::string_view raw) {
  std::vector<std::string> words;
  for (std::size_t at = raw.find_first_not_of(' '); at != std::string_view::npos; at = raw.find_first_not_of(' ', at)) {
    // Without a later blank find gives npos, cut to the size: in "a bc" the second word runs from
    // 2 to 4.
    const std::size_t end = std::min(raw.find(' ', at), raw.size());
    words.emplace_back(raw.substr(at, end - at));
    at = end;
  }
  return words;
}

}  // namespace

CommandTail::CommandTail(std::string_view raw) : CommandTail(raw, wordsOf(raw)) {}

CommandTail::CommandTail(std::string_view raw, std::vector<std::string> words) : words_(std::move(words)) {
  // Only the blank counts here: a tail that starts with a TAB is not empty.
  std::size_t first = raw.find_first_not_of(' ');
  // Blanks alone leave text_ empty, though words_ may hold a quoted " " argument.
  if (first == std::string_view::npos) return;
  text_.assign(raw.substr(first));
  for (char& c : text_) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

CommandTail CommandTail::fromArguments(int argc, const char* const* argv) {
  std::string raw;
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    raw += argv[i];
    raw += ' ';
    // An empty argument adds its blank to the text but no word.
    if (*argv[i] != '\0') words.emplace_back(argv[i]);
  }
  return CommandTail(raw, std::move(words));
}

}  // namespace talvenmark
