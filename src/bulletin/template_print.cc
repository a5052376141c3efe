/*
 * Fills the "&" fields of a layout with texts in one scan from left to right, starting over while
 * texts remain, and ends the line with CR LF.
 */
#include "bulletin/template_print.h"

#include "base/failure.h"

namespace talvenmark {

namespace {

constexpr char wholeTextMark = '&';
constexpr char digitMark = '#';

bool isFieldMark(char c) { return c == wholeTextMark || c == digitMark; }

}  // namespace

std::string printWithTemplate(std::string_view layout, std::span<const std::string_view> texts) {
  std::string line;
  auto next = texts.begin();
  std::size_t at = 0;
  while (true) {
    std::size_t literals = at;
    while (at < layout.size() && !isFieldMark(layout[at])) ++at;
    line.append(layout.substr(literals, at - literals));
    // Tested before the mark is looked at, so "<&>#" with one text ends as "<a>" without failing
    // on "#".
    if (next == texts.end()) break;
    if (at == layout.size()) {
      // An empty layout, or one of literals alone, would otherwise be scanned forever without
      // using up a text.
      if (layout.find(wholeTextMark) == std::string_view::npos) {
        throw Failure("cannot print", "", "template without field");
      }
      at = 0;
      continue;
    }
    if (layout[at] == digitMark) throw Failure("cannot print", "", "type mismatch");
    line += *next++;
    ++at;
  }
  line += "\r\n";
  return line;
}

}  // namespace talvenmark
