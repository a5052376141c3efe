#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace talvenmark {

// The templates by which a ranking line is printed to the work file. Only the
// first two "&" are ever used, so both print the same 35-character line; the
// shorter one belongs to the uploaded-files list, the longer one to the other
// seven lists.
inline constexpr std::string_view rankingLineTemplate = "&&&&&&&&&&&&&&&&&&&&&&&&##########";
inline constexpr std::string_view uploadedFilesTemplate = "&&&&&&&&&&&&&&&&&&&&&&&&#####";

// Prints `texts` through `layout` and returns the line with its CR LF.
//
// The layout is scanned from its start: a literal character is written as it
// is met; each "&" is a field of its own that takes the next text whole,
// neither cut nor padded. After each text the scan writes the literals up to
// the next field mark; after the last text the line then ends and the rest of
// the layout is not used (with no text at all, the line is the literals in
// front of the first field). A layout used up while texts remain is scanned
// again from its start.
//
// "#" is a digit field, which a text cannot fill: reaching one with a text
// left is a Failure, and so is a layout without any "&" when there are texts.
std::string printWithTemplate(std::string_view layout, std::span<const std::string_view> texts);

inline std::string printWithTemplate(std::string_view layout, std::initializer_list<std::string_view> texts) {
  return printWithTemplate(layout, std::span(texts.begin(), texts.size()));
}

}  // namespace talvenmark
