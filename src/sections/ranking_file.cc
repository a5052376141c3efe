#include "sections/ranking_file.h"

#include "base/failure.h"

namespace talvenmark {

namespace {

// What a layout makes of two texts does not depend on what they hold, so one
// trial tells whether the line is just the two fields. A layout that cannot
// print them fails when the first line is printed, as it always has.
bool printsSideBySide(std::string_view layout) {
  try {
    return printWithTemplate(layout, {"a", "b"}) == "ab\r\n";
  } catch (const Failure&) {
    return false;
  }
}

}  // namespace

RankingFile::RankingFile(std::string_view layout)
    : layout_(layout), sideBySide_(printsSideBySide(layout)), file_(OutputFile::overwrite(std::string(rankingFilePath))) {}

void RankingFile::printLine(std::string& lines, std::size_t at) const {
  if (sideBySide_) {
    lines.append("\r\n");
    return;
  }
  const std::string fields = lines.substr(at, rankingFieldsWidth);
  lines.resize(at);
  const std::string_view texts[] = {std::string_view(fields).substr(0, nameFieldWidth),
                                    std::string_view(fields).substr(nameFieldWidth, countFieldWidth)};
  printWithTemplate(layout_, texts, lines);
}

}  // namespace talvenmark
