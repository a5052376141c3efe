#include "sections/ranking_file.h"

namespace talvenmark {

void RankingFile::openRankingFile() {
  file_.reset();
  file_.emplace(OutputFile::create(std::string(rankingFilePath)));
  nextIsFirst_ = true;
}

void RankingFile::addRankingLine(std::string_view nameField, std::string_view countField) {
  if (nextIsFirst_) {
    nextIsFirst_ = false;
    return;
  }
  file_->write(printWithTemplate(layout_, {nameField, countField}));
}

void RankingFile::closeRankingFile() {
  file_->close();
  file_.reset();
}

}  // namespace talvenmark
