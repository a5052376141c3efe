#include "sections/ranking_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "base/failure.h"
#include "support/temp_dir.h"

namespace talvenmark {
namespace {

using testing::readFile;
using testing::ScopedCurrentDirectory;
using testing::TempDir;
using testing::writeFile;

const std::string name25 = "ANNA                     ";
const std::string count10 = "12        ";

TEST(RankingFile, WritesEveryRecordButTheFirstWithEitherTemplate) {
  for (std::string_view layout : {rankingLineTemplate, uploadedFilesTemplate}) {
    TempDir dir;
    ScopedCurrentDirectory here(dir.path());
    writeFile("scores.fmt", "the previous list, longer than the new one\r\n");
    RankingFile file(layout);
    file.openRankingFile();
    EXPECT_FALSE(file.addRankingLine("FIRST                    ", "999       "));
    EXPECT_TRUE(file.addRankingLine(name25, count10));
    EXPECT_EQ(file.lastRankingLine(), name25 + count10);
    EXPECT_TRUE(file.addRankingLine("BERT                     ", "7         "));
    EXPECT_EQ(file.lastRankingLine(), "BERT                     7         ");
    file.closeRankingFile();
    EXPECT_EQ(readFile("scores.fmt"), name25 + count10 + "\r\nBERT                     7         \r\n") << layout;
  }
}

TEST(RankingFile, ALayoutWithLiteralsPrintsThemAroundTheFields) {
  // The host's layouts put the fields side by side; any other is printed
  // by its literals and field marks.
  struct Case {
    std::string_view layout;
    std::string line;
  } cases[] = {
      {"[&|&]", "[" + name25 + "|" + count10 + "]\r\n"},
      {"&&", name25 + count10 + "\r\n"},
      {"&", name25 + count10 + "\r\n"},  // used up, scanned again
  };
  for (const auto& c : cases) {
    TempDir dir;
    ScopedCurrentDirectory here(dir.path());
    RankingFile file(c.layout);
    file.openRankingFile();
    file.addRankingLine("FIRST                    ", "1         ");
    file.addRankingLine(name25, count10);
    EXPECT_EQ(std::string(file.lastRankingLine()) + "\r\n", c.line) << c.layout;
    file.closeRankingFile();
    EXPECT_EQ(readFile("scores.fmt"), c.line) << c.layout;
  }
}

TEST(RankingFile, FieldsFilledInPlaceMakeTheSameLines) {
  for (std::string_view layout : {rankingLineTemplate, std::string_view("[&|&]")}) {
    TempDir dir;
    ScopedCurrentDirectory here(dir.path());
    RankingFile file(layout);
    file.openRankingFile();
    for (const auto& [name, count] : {std::pair{"FIRST                    ", "1         "},
                                      std::pair{"ANNA                     ", "12        "}}) {
      std::copy_n(name, 25, file.nameField());
      std::copy_n(count, 10, file.countField());
      file.addRankingLine();
    }
    const std::string line = layout == rankingLineTemplate ? name25 + count10 : "[" + name25 + "|" + count10 + "]";
    EXPECT_EQ(file.lastRankingLine(), line) << layout;
    file.closeRankingFile();
    EXPECT_EQ(readFile("scores.fmt"), line + "\r\n") << layout;
  }
}

TEST(RankingFile, OpeningAgainStartsEmptyWithANewFirstRecord) {
  TempDir dir;
  ScopedCurrentDirectory here(dir.path());
  RankingFile file;
  for (int list = 0; list < 2; ++list) {
    file.openRankingFile();
    file.addRankingLine("FIRST                    ", "1         ");
    file.addRankingLine(name25, count10);
    file.closeRankingFile();
  }
  EXPECT_EQ(readFile("scores.fmt"), name25 + count10 + "\r\n");
}

TEST(RankingFile, AWorkFileThatCannotBeCreatedIsAFailure) {
  TempDir dir;
  ScopedCurrentDirectory here(dir.path());
  std::filesystem::create_directory("scores.fmt");
  RankingFile file;
  try {
    file.openRankingFile();
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.path(), "scores.fmt");
  }
}

}  // namespace
}  // namespace talvenmark
