#include "console/plain_console.h"

#include <ostream>

#include "console/code_page_437.h"

namespace talvenmark {

void PlainConsole::writeLine(std::string_view text) {
  // Flushed line by line: whoever follows the log should see a section start
  // when it starts, not when the run ends.
  out_ << codePage437ToUtf8(text) << '\n';
  out_.flush();
}

}  // namespace talvenmark
