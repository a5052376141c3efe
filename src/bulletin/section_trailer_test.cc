#include "bulletin/section_trailer.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "bulletin/bulletin_pair.h"
#include "support/recording_console.h"
#include "support/temp_dir.h"

namespace talvenmark {
namespace {

using testing::readFile;
using testing::TempDir;

TEST(SectionTrailer, EndsEachKindOfSectionWithItsOwnBlankLines) {
  const std::string credit(sectionCredit);
  const std::string ansiCredit = "\x1B[1;35;40m" + credit;
  struct Case {
    SectionKind kind;
    std::string ansi;
    std::string plain;
    std::string consoleLine;
  } cases[] = {
      {SectionKind::birthdays, "\r\n" + ansiCredit + "\r\n\x01P\r\n\x01L\r\n",
       "\r\n" + credit + "\r\n\x01P\r\n\x01L\r\n", " Making Ansi and Ascii Bulletin...."},
      {SectionKind::modemTypes, "\r\n" + ansiCredit + "\r\n\x01P\r\n\x01L\r\n",
       credit + "\r\n\x01P\r\n\x01L\r\n", " Adding to Ansi and Ascii Bulletin..."},
      {SectionKind::topTen, "\r\n" + ansiCredit + "\r\n\x01P\r\n\x01L\r\n",
       "\r\n" + credit + "\r\n\x01P\r\n\x01L\r\n", " Adding to Ansi and Ascii Bulletin..."},
      {SectionKind::gender, "\r\n" + ansiCredit + "\r\n\r\n\x01P\r\n\x01L\r\n",
       "\r\n" + credit + "\r\n\r\n\x01P\r\n\x01L\r\n", " Adding to Ansi and Ascii Bulletin..."},
  };
  for (const auto& c : cases) {
    TempDir dir;
    RecordingConsole console;
    console.setColours(9, 0);
    {
      BulletinPair bulletins(dir.file("STATS"), std::cerr);
      writeSectionTrailer(bulletins, console, c.kind);
      bulletins.commit();
    }
    EXPECT_EQ(readFile(dir.file("STATS.ANS")), c.ansi) << static_cast<int>(c.kind);
    EXPECT_EQ(readFile(dir.file("STATS.ASC")), c.plain) << static_cast<int>(c.kind);
    EXPECT_EQ(console.lines(), (std::vector<RecordingConsole::Line>{{9, 0, c.consoleLine}}));
  }
}

}  // namespace
}  // namespace talvenmark
