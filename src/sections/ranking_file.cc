#include "sections/ranking_file.h"

#include "base/failure.h"
#include "bulletin/number_value.h"
#include "bulletin/single_precision.h"

namespace talvenmark {

namespace {

// What a layout makes of two texts does not depend on what they hold, so one
// trial tells whether the line is just the two fields. A layout that cannot
// print them fails when the first line is printed.
bool printsSideBySide(std::string_view layout) {
  try {
    return printWithTemplate(layout, {"a", "b"}) == "ab\r\n";
  } catch (const Failure&) {
    return false;
  }
}

// The value of the count field at `field`, whose digits are `digits`: a
// whole field at once, any other read in full.
float countValue(CountDigits digits, const char* field) {
  if (digits.whole()) return static_cast<float>(digits.number());
  return storeSingle(numberValue(std::string_view(field, countFieldWidth)));
}

}  // namespace

RankingFile::RankingFile(std::string_view layout)
    : layout_(layout),
      sideBySide_(printsSideBySide(layout)),
      file_(OutputFile::overwrite(std::string(rankingFilePath))) {}

float countFieldValue(std::string_view text) {
  char line[rankingLineBytes];
  return countValue(makeRankingLine({}, text, line), line + nameFieldWidth);
}

float RankingFile::appendLine(std::string& lines, std::string_view name, std::string_view count) const {
  const std::size_t at = lines.size();
  if (sideBySide_) {
    lines.resize(at + rankingLineBytes);
    char* const line = lines.data() + at;
    return countValue(makeRankingLine(name, count, line), line + nameFieldWidth);
  }
  char fields[rankingLineBytes];
  makeRankingLine(name, count, fields);
  const std::string_view texts[] = {std::string_view(fields, nameFieldWidth),
                                    std::string_view(fields + nameFieldWidth, countFieldWidth)};
  printWithTemplate(layout_, texts, lines);
  return rankingLineValue(std::string_view(lines).substr(at, lines.size() - at - 2));
}

}  // namespace talvenmark
