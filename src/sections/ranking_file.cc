#include "sections/ranking_file.h"

namespace talvenmark {

void RankingFile::openRankingFile() {
  file_.reset();
  file_.emplace(OutputFile::overwrite(std::string(rankingFilePath)));
  nextIsFirst_ = true;
}

void RankingFile::addRankingLine(std::string_view nameField, std::string_view countField) {
  if (nextIsFirst_) {
    nextIsFirst_ = false;
    return;
  }
  const std::string_view texts[] = {nameField, countField};
  line_.clear();
  printWithTemplate(layout_, texts, line_);
  file_->write(line_);
}

void RankingFile::closeRankingFile() {
  file_->close();
  file_.reset();
}

}  // namespace talvenmark
