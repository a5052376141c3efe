/*
 * Writes the header through a real pair and compares both committed files byte for byte with text
 * spelled out here, so that a change to the box, the colours or the line ends shows.
 */
#include "bulletin/bulletin_header.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "bulletin/bulletin_pair.h"
#include "support/temp_dir.h"

namespace talvenmark {
namespace {

using support::readFile;
using support::TempDir;

TEST(BulletinHeader, WritesTheBoxIntoBothFiles) {
  TempDir dir;
  {
    // The inner scope ends the pair before its files are read, after commit().
    BulletinPair bulletins(dir.file("STATS"), std::cerr);
    writeBulletinHeader(bulletins);
    bulletins.commit();
  }
  // Written out by hand: 17 blanks, then the 44-character box.
  const std::string blanks17 = "                 ";
  const std::string edge42 =
      "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
      "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD";
  const std::string title = "  Talvenmark User Statistics Version 1.0  ";
  // Taken from the constant, unlike the title: a new wording passes here, and only its length is
  // checked at the end.
  const std::string credit(bulletinHeaderCredit);
  // The header passes its lines without line ends, so each CR LF here comes from writeLine.
  const std::string plain = "\r\n\r\n" + blanks17 + "\xC9" + edge42 + "\xBB\r\n" + blanks17 + "\xBA" + title +
                            "\xBA\r\n" + blanks17 + "\xBA" + credit + "\xBA\r\n" + blanks17 + "\xC8" + edge42 +
                            "\xBC\r\n"
                            "\r\n";
  // Each line of the box sets the frame colour at its start, before the blanks; text lines switch
  // to the label colour and back before the right side.
  const std::string ansi =
      "\r\n\r\n"
      "\x1B[1;30;40m" +
      blanks17 + "\xC9" + edge42 +
      "\xBB\r\n"
      "\x1B[1;30;40m" +
      blanks17 + "\xBA\x1B[1;33;40m" + title +
      "\x1B[1;30;40m\xBA\r\n"
      "\x1B[1;30;40m" +
      blanks17 + "\xBA\x1B[1;33;40m" + credit +
      "\x1B[1;30;40m\xBA\r\n"
      "\x1B[1;30;40m" +
      blanks17 + "\xC8" + edge42 +
      "\xBC\r\n"
      "\r\n";
  EXPECT_EQ(readFile(dir.file("STATS.ASC")), plain);
  EXPECT_EQ(readFile(dir.file("STATS.ANS")), ansi);
  EXPECT_EQ(credit.size(), 42u);
}

}  // namespace
}  // namespace talvenmark
