#include "sections/ranking_file.h"

#include <cstring>
#include <utility>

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

}  // namespace

RankingFile::RankingFile(std::string_view layout)
    : layout_(layout),
      sideBySide_(printsSideBySide(layout)),
      file_(OutputFile::overwrite(std::string(rankingFilePath))) {}

float countFieldValueInFull(const char* field) {
  return storeSingle(numberValue(std::string_view(field, countFieldWidth)));
}

float countFieldValue(std::string_view text) {
  char line[rankingLineBytes];
  return countFieldValue(makeRankingLine({}, text, line), line + nameFieldWidth);
}

void RankingLines::reserveBytes(std::size_t bytes) {
  if (bytes <= room_) return;
  const std::size_t room = bytes > 2 * room_ ? bytes : 2 * room_;
  std::unique_ptr<char[]> more(new char[room]);
  if (size_ != 0) std::memcpy(more.get(), bytes_.get(), size_);
  bytes_ = std::move(more);
  room_ = room;
}

float RankingFile::appendPrintedLine(RankingLines& lines, std::string_view name, std::string_view count) const {
  char fields[rankingLineBytes];
  makeRankingLine(name, count, fields);
  const std::string_view texts[] = {std::string_view(fields, nameFieldWidth),
                                    std::string_view(fields + nameFieldWidth, countFieldWidth)};
  const std::string line = printWithTemplate(layout_, texts);
  std::memcpy(lines.append(line.size()), line.data(), line.size());
  return rankingLineValue(lines.last());
}

}  // namespace talvenmark
