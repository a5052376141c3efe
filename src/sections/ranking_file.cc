#include "sections/ranking_file.h"

#include "base/failure.h"
#include "userbase/user_record.h"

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

// `text` with its controls blanked as the field of `width` characters at
// `field`: cut after `width`, or padded with blanks.
void putField(std::string_view text, char* field, std::size_t width) {
  text = text.substr(0, width);
  blankControls(text, field);
  padField(field, text.size(), width);
}

}  // namespace

RankingFile::RankingFile(std::string_view layout)
    : layout_(layout), sideBySide_(printsSideBySide(layout)), file_(OutputFile::overwrite(std::string(rankingFilePath))) {}

std::string_view RankingFile::appendLine(std::string& lines, std::string_view name, std::string_view count) const {
  const std::size_t at = lines.size();
  lines.resize(at + rankingFieldsWidth + 2);
  char* fields = lines.data() + at;
  putField(name, fields, nameFieldWidth);
  putField(count, fields + nameFieldWidth, countFieldWidth);
  if (sideBySide_) {
    fields[rankingFieldsWidth] = '\r';
    fields[rankingFieldsWidth + 1] = '\n';
  } else {
    const std::string made(fields, rankingFieldsWidth);
    lines.resize(at);
    const std::string_view texts[] = {std::string_view(made).substr(0, nameFieldWidth),
                                      std::string_view(made).substr(nameFieldWidth, countFieldWidth)};
    printWithTemplate(layout_, texts, lines);
  }
  return std::string_view(lines).substr(at, lines.size() - at - 2);
}

}  // namespace talvenmark
