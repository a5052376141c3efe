#include "sections/ranking_file.h"

#include <algorithm>
#include <tuple>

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

RankingFile::RankingFile(std::string_view layout) : layout_(layout), sideBySide_(printsSideBySide(layout)) {
  fields_.fill(' ');
  fields_[fields_.size() - 2] = '\r';
  fields_[fields_.size() - 1] = '\n';
}

void RankingFile::openRankingFile() {
  file_.reset();
  file_.emplace(OutputFile::overwrite(std::string(rankingFilePath)));
  nextIsFirst_ = true;
}

bool RankingFile::addRankingLine() {
  if (nextIsFirst_) {
    nextIsFirst_ = false;
    return false;
  }
  std::string_view line(fields_.data(), fields_.size());
  if (!sideBySide_) {
    const std::string_view texts[] = {line.substr(0, nameFieldWidth), line.substr(nameFieldWidth, countFieldWidth)};
    line_.clear();
    printWithTemplate(layout_, texts, line_);
    line = line_;
  }
  file_->write(line);
  last_ = line.substr(0, line.size() - 2);
  return true;
}

bool RankingFile::addRankingLine(std::string_view nameField, std::string_view countField) {
  for (auto [text, field, width] : {std::tuple{nameField, this->nameField(), nameFieldWidth},
                                    std::tuple{countField, this->countField(), countFieldWidth}}) {
    text = text.substr(0, width);
    std::copy(text.begin(), text.end(), field);
    padField(field, text.size(), width);
  }
  return addRankingLine();
}

void RankingFile::closeRankingFile() {
  file_->close();
  file_.reset();
}

}  // namespace talvenmark
