#include "run/command_tail.h"

namespace talvenmark {

CommandTail::CommandTail(std::string_view raw) {
  // Only the blank counts here: a tail that starts with a TAB is not empty.
  std::size_t first = raw.find_first_not_of(' ');
  if (first == std::string_view::npos) return;
  text_.assign(raw.substr(first));
  for (char& c : text_) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

CommandTail CommandTail::fromArguments(int argc, const char* const* argv) {
  std::string raw;
  for (int i = 1; i < argc; ++i) {
    raw += argv[i];
    raw += ' ';
  }
  return CommandTail(raw);
}

}  // namespace talvenmark
