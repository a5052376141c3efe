#include "sections/ranking_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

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

// Prints the lines of `fields` through `file` and writes them.
void writeLines(RankingFile& file, std::initializer_list<std::string> fields) {
  std::string lines;
  for (const std::string& line : fields) {
    const std::size_t at = lines.size();
    file.printLine(lines.append(line), at);
  }
  file.write(lines);
}

TEST(RankingFile, WritesTheLinesGivenOverWhatTheFileHeld) {
  for (std::string_view layout : {rankingLineTemplate, uploadedFilesTemplate}) {
    TempDir dir;
    ScopedCurrentDirectory here(dir.path());
    writeFile("scores.fmt", "the previous list, longer than the new one\r\n");
    RankingFile file(layout);
    writeLines(file, {name25 + count10, "BERT                     7         "});
    file.close();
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
    std::string lines = "before\r\n";
    file.printLine(lines.append(name25 + count10), 8);
    EXPECT_EQ(lines, "before\r\n" + c.line) << c.layout;
    writeLines(file, {name25 + count10});
    file.close();
    EXPECT_EQ(readFile("scores.fmt"), c.line) << c.layout;
  }
}

TEST(RankingFile, LeavingTheScopeWritesWhatWasGiven) {
  // As on the way out of a failure.
  TempDir dir;
  ScopedCurrentDirectory here(dir.path());
  writeFile("scores.fmt", std::string(100, 'x') + "\r\n");
  {
    RankingFile file;
    writeLines(file, {name25 + count10});
  }
  EXPECT_EQ(readFile("scores.fmt"), name25 + count10 + "\r\n");
}

TEST(RankingFile, AWorkFileThatCannotBeCreatedIsAFailure) {
  TempDir dir;
  ScopedCurrentDirectory here(dir.path());
  std::filesystem::create_directory("scores.fmt");
  try {
    RankingFile file;
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.path(), "scores.fmt");
  }
}

}  // namespace
}  // namespace talvenmark
