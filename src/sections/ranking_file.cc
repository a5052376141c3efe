#include "sections/ranking_file.h"

#include "run/failure.h"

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
  if (!sideBySide_) return addRankingLine(std::string_view(nameField(), nameFieldWidth),
                                          std::string_view(countField(), countFieldWidth));
  if (nextIsFirst_) {
    nextIsFirst_ = false;
    return false;
  }
  const std::string_view line(fields_.data(), fields_.size());
  file_->write(line);
  last_ = line.substr(0, line.size() - 2);
  return true;
}

bool RankingFile::addRankingLine(std::string_view nameField, std::string_view countField) {
  if (nextIsFirst_) {
    nextIsFirst_ = false;
    return false;
  }
  line_.clear();
  if (sideBySide_) {
    line_.append(nameField).append(countField).append("\r\n");
  } else {
    const std::string_view texts[] = {nameField, countField};
    printWithTemplate(layout_, texts, line_);
  }
  file_->write(line_);
  last_ = std::string_view(line_).substr(0, line_.size() - 2);
  return true;
}

void RankingFile::closeRankingFile() {
  file_->close();
  file_.reset();
}

}  // namespace talvenmark
