/*
 * Runs whole top-ten sections over small made-up user bases and checks what they leave behind: the
 * two bulletins, the work file scores.fmt and the console lines. The fixture's tests choose their
 * lists by a command tail such as "/4 ", while the last test calls runTopTenSection itself so that
 * it can set the number of helper threads. Two tests take their expected places from a second
 * selection, fed with every line read back from the work file. Each user base starts with a record
 * that must not be listed.
 */
#include "sections/top_ten.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>

#include "base/thread_pool.h"
#include "bulletin/bulletin_pair.h"
#include "bulletin/fixed_field.h"
#include "bulletin/section_trailer.h"
#include "sections/ranking_file.h"
#include "sections/section_context.h"
#include "sections/top_ten_selection.h"
#include "support/helped_user_base.h"
#include "support/recording_console.h"
#include "support/section_fixture.h"

namespace talvenmark {
namespace {

using support::Bulletins;
using support::readFile;
using support::userRecord;
using support::writeFile;

// One user record with its name in line 1 and the counts of lines 7 and 8 as
// given; the other lines are filler.
std::string record(std::string_view name, std::string_view line7, std::string_view line8 = "") {
  return userRecord({{1, name}, {7, line7}, {8, line8}});
}

// Line 7 with the logons in columns 1-5 and the minutes in columns 11-15.
std::string logonsAndMinutes(std::string_view logons, std::string_view minutes) {
  // `logons` may have at most 10 characters: the subtraction is unsigned, so a longer one would
  // ask for a huge run of blanks. "5" gets 9 blanks, which puts the minutes at column 11.
  return std::string(logons) + std::string(10 - logons.size(), ' ') + std::string(minutes);
}

class TopTenSectionTest : public support::SectionTest {
 protected:
  Bulletins run(const std::string& userBase, std::string_view tail) { return runSections(tail, userBase); }
};

const std::string dashes(76, '-');
const std::string plainTrailer = "\r\n" + std::string(sectionCredit) + "\r\n\x01P\r\n\x01L\r\n";
const std::string ansiTrailer = "\r\n\x1B[1;35;40m" + std::string(sectionCredit) + "\r\n\x01P\r\n\x01L\r\n";
// Each of these two colour sequences is 10 characters long, which the line lengths expected below
// count on.
constexpr std::string_view value = "\x1B[1;37;40m";
constexpr std::string_view frame = "\x1B[1;30;40m";

std::string placeholderName(int k) { return fitField("0 At Slot #" + std::to_string(k), 25); }

TEST_F(TopTenSectionTest, WritesTheTimeUsedListInBothBulletins) {
  // The first record holds the highest count and is never listed.
  Bulletins bulletins = run(record("SYSOP", logonsAndMinutes("1", "99999")) +
                                record("TENLETTERS\x03\x03", logonsAndMinutes("1", "1234\x03")) +
                                record("ANNA", logonsAndMinutes("1", "77")),
                            "/4 ");
  ASSERT_EQ(status_, 0);
  const std::string tenLetters = "          TENLETTERS                Has Used 1234       Minutes";
  // 10 of indent, 25 of name, 10 of " Has Used ", 10 of count and 8 of " Minutes" make 63. The
  // \x03 fill after the name and the count must come out as blanks, or the columns would shift.
  ASSERT_EQ(tenLetters.size(), 63u);
  std::string plain = "                   Current Top 10 Callers By Time Used\r\n" + dashes + "\r\n\r\n" + tenLetters +
                      "\r\n          ANNA                      Has Used 77         Minutes\r\n";
  // Two users are listed, so places 3 to 10 are placeholders: the name column shows the slot text
  // and the ten count columns stay blank.
  for (int k = 3; k <= 10; ++k) plain += "          " + placeholderName(k) + " Has Used            Minutes\r\n";
  EXPECT_EQ(bulletins.plain, plain + plainTrailer);

  const std::string ansiTenLetters = "          " + std::string(value) + "TENLETTERS               " +
                                     std::string(frame) + " Has Used " + std::string(value) + "1234      " +
                                     std::string(frame) + " Minutes";
  // The 63 characters of the plain line and four colour sequences of 10 each.
  EXPECT_EQ(ansiTenLetters.size(), 103u);
  const std::string ansiHead = "\x1B[1;32;40m                 Current Top 10 Callers By Time Used\r\n" +
                               std::string(frame) + dashes + "\r\n\r\n";
  // The 2 added to the length is for the CR LF that ends the first place. Only the head, that
  // place and the trailer are compared here, as the plain bulletin has been compared whole.
  EXPECT_EQ(bulletins.ansi.substr(0, ansiHead.size() + ansiTenLetters.size() + 2), ansiHead + ansiTenLetters + "\r\n");
  EXPECT_EQ(bulletins.ansi.substr(bulletins.ansi.size() - ansiTrailer.size()), ansiTrailer);
}

TEST_F(TopTenSectionTest, LogonsHaveTwoEmptyLinesAndPlaceholdersInTheirLines) {
  // Four records give three listed users, as the first is left out, so place 4 is the first
  // placeholder.
  Bulletins bulletins = run(record("FIRST", "5") + record("A", "30") + record("B", "20") + record("C", "10"), "/3 ");
  const std::string head = "                         Current Top 10 Callers\r\n" + dashes + "\r\n\r\n\r\n";
  ASSERT_EQ(bulletins.plain.substr(0, head.size()), head);
  std::istringstream lines(bulletins.plain.substr(head.size()));
  std::string line;
  // The fourth read leaves the line of place 4 in `line`. getline drops the LF but keeps the CR,
  // hence the "\r" at the end of the expected text.
  for (int k = 1; k <= 4; ++k) std::getline(lines, line);
  EXPECT_EQ(line, std::string(10, ' ') + "0 At Slot #4" + std::string(13, ' ') + " Has Logged On " +
                      std::string(10, ' ') + " Times\r");
  EXPECT_NE(bulletins.ansi.find(std::string(frame) + dashes + "\r\n\r\n\r\n          "), std::string::npos);
}

TEST_F(TopTenSectionTest, ListsRunInTheirOwnOrderEachOnItsOwnWorkFile) {
  // Uploaded files (line 8, columns 11-15) and e-mails (line 7, columns 36-40).
  const std::string userBase = record("FIRST", "", "") +
                               record("ANNA", std::string(35, ' ') + "3", std::string(10, ' ') + "40") +
                               record("BERT", std::string(35, ' ') + "8", std::string(10, ' ') + "2");
  // The tail names /8 before /6, yet the e-mail list is expected first: the order of the section
  // table decides, not that of the tail.
  Bulletins bulletins = run(userBase, "/8 /6 ");
  ASSERT_EQ(status_, 0);
  std::size_t emails = bulletins.plain.find("Current Top 10 Emailers");
  std::size_t uploads = bulletins.plain.find("Current Top 10 Uploaders By # of Files");
  ASSERT_NE(emails, std::string::npos);
  ASSERT_NE(uploads, std::string::npos);
  EXPECT_LT(emails, uploads);
  // The two users swap ranks between the lists, so a count read from the wrong columns would show.
  // The text runs across the line end to prove that the second user follows directly.
  EXPECT_NE(bulletins.plain.find("BERT                      Has Emailed 8          Messages\r\n          ANNA"),
            std::string::npos);
  EXPECT_NE(bulletins.plain.find("ANNA                      Has Uploaded 40         Files\r\n          BERT"),
            std::string::npos);
  // What remains is the work file of the list run last: upload counts only, without the e-mail
  // counts of the list before it and without the first record.
  EXPECT_EQ(readFile("scores.fmt"), "ANNA                     40        \r\nBERT                     2         \r\n");
}

TEST_F(TopTenSectionTest, ShowsItsLinesInItsOwnColour) {
  run(record("FIRST", "1") + record("ANNA", "2"), "/10 ");
  std::vector<RecordingConsole::Line> expected = {{4, 0, " Getting User Data for Top Downloader Number Files..."},
                                                  {4, 0, "sorting"}};
  for (int k = 1; k <= 10; ++k) expected.push_back({4, 0, placeholderLine(k)});
  expected.push_back({4, 0, " Adding to Ansi and Ascii Bulletin..."});
  EXPECT_EQ(console_.lines(), expected);
}

TEST_F(TopTenSectionTest, ControlCharactersOfNamesAndCountsReachNoFile) {
  Bulletins bulletins = run(record("FIRST", "1") + record("\x1B[2J\x07NAME\x08\x7F", "4\x01P\x1B"), "/3 ");
  ASSERT_EQ(status_, 0);
  // Each control character turns into one blank and none is dropped: ESC before "[2J", BEL before
  // "NAME", and two blanks for the \x08 and \x7F after it. The lengths, and so the columns, stay
  // the same.
  const std::string name = fitField(" [2J NAME  ", 25);
  const std::string count = fitField("4 P ", 10);
  EXPECT_EQ(readFile("scores.fmt"), name + count + "\r\n");
  EXPECT_NE(bulletins.plain.find("          " + name + " Has Logged On " + count + " Times\r\n"), std::string::npos);
  // Index 2 is place 1, after the progress message and "sorting".
  EXPECT_EQ(console_.lineTexts()[2], name + count);
}

TEST_F(TopTenSectionTest, ListsTheLinesTheWorkFileGivesBackWhateverTheCountHolds) {
  // Each count beside another of 2, so that a count read as more, as less,
  // as the same or as below 1 shows in the order of the list.
  const std::string_view counts[] = {"123", "123\x03\x03", "12 3",  " 12", "-5",       "+7",    "1E3",
                                     "1.5", "&H10",        "",      "   ", "\x01\x02", "7\x01", "99999",
                                     "0",   "1D2",         "9\x7F", ".5",  "5E",       "2",     "2\t"};
  for (std::string_view count : counts) {
    SCOPED_TRACE(::testing::PrintToString(std::string(count)));
    // BERT comes after ANNA, so for the count "2" the tie goes to BERT and ANNA must appear
    // nowhere.
    Bulletins bulletins = run(record("FIRST", "1") + record("ANNA", count) + record("BERT", "2"), "/3 ");
    ASSERT_EQ(status_, 0);
    TopTenSlots slots;
    slots.startSelection();
    const std::string file = readFile("scores.fmt");
    // Steps from one CR LF to the next, skipping its two characters. The loop ends when no further
    // CR LF is found, so every line must be closed by one to be counted.
    for (std::size_t start = 0, end; (end = file.find("\r\n", start)) != std::string::npos; start = end + 2) {
      const std::string_view line = std::string_view(file).substr(start, end - start);
      slots.offerLine(line, rankingLineValue(line));
    }
    slots.finishSelection();
    std::string listed;
    for (int k = 1; k <= TopTenSlots::slotTotal; ++k) {
      listed.append("          ").append(slots.name(k)).append(" Has Logged On ");
      listed.append(slots.count(k)).append(" Times\r\n");
    }
    // The ten places are searched for as one piece of text, so a wrong order, a missing place or a
    // stray line between them fails the test.
    EXPECT_NE(bulletins.plain.find(listed), std::string::npos) << bulletins.plain;
  }
}

TEST_F(TopTenSectionTest, AWorkFileThatCannotBeCreatedEndsTheRunAndKeepsTheBulletins) {
  writeFile("STATS.ASC", "yesterday");
  // A directory that already has the work file's name keeps the file from being created, which
  // makes the section fail partway through the run.
  std::filesystem::create_directory("scores.fmt");
  run(record("FIRST", "1") + record("ANNA", "2"), "/1 /3 ");
  EXPECT_EQ(status_, 1);
  // Yesterday's bulletin must still be there unchanged, and no ANSI bulletin may appear beside it.
  EXPECT_EQ(readFile("STATS.ASC"), "yesterday");
  EXPECT_FALSE(std::filesystem::exists("STATS.ANS"));
}

TEST(TopTenList, ThousandsOfRecordsTakenByHelpersListTheBestLinesOfTheirWorkFile) {
  // Upload counts of eight digits about 2^25, where whole numbers round to
  // every second or fourth and a count midway to the one whose last bit is
  // 0, and download counts of ten digits about 10^10, where they round to
  // every 1024th; leading zeros now and then, and counts that are not
  // whole. Every result of the walk, on its own thread and the helpers',
  // leaves counts unread by the least whole count that takes one of its
  // places. The records last in the file hold the ten highest values, the
  // last of all the least whole count of the tenth: 33554483 rounds to the
  // tenth upload value, 33554484, and 9999988224, midway between two, to the
  // tenth download value, 9999988736, whose last bit is 0.
  std::mt19937 random(20260104);
  auto line8 = [](const std::string& uploads, const std::string& downloads) {
    return uploads + std::string(10 - uploads.size(), '\x03') + "7\x03\x03\x03\x03" + downloads;
  };
  std::string userBase;
  for (int user = 0; user < 20000; ++user) {
    // At most 33554479, or 33554479.5 with the fraction added below, and both round to 33554480,
    // one step under the tenth value. The downloads end at 9999986999, also under theirs, so no
    // random user can reach the list.
    std::string uploads = std::to_string(33554400 + random() % 80);
    std::string downloads = std::to_string(9999980000 + random() % 7000);
    switch (random() % 10) {
      case 0:
        uploads = "00" + uploads;
        // Replacing the first digit keeps the field at ten characters but makes the count far
        // smaller: 9999980000 becomes 0999980000.
        downloads = "0" + downloads.substr(1);
        break;
      case 1:
        uploads += ".5";
        downloads = "9.99998E9";
        break;
      case 2:
        uploads = std::to_string(random() % 1000);
        downloads = uploads + "\x03";
        break;
    }
    userBase += userRecord({{1, "USER " + std::to_string(user)}, {8, line8(uploads, downloads)}});
  }
  // For k = 9 these give 33554484 and 9765614 * 1024 = 9999988736, the two tenth values. Steps of
  // 4 and 1024 are the distance between neighbouring floats at these sizes, so the ten values stay
  // distinct.
  for (int k = 0; k < 10; ++k) {
    userBase +=
        userRecord({{1, "HIGH " + std::to_string(k)},
                    {8, line8(std::to_string(33554520 - 4 * k), std::to_string((std::uint64_t{9765623} - k) * 1024))}});
  }
  // Ties with "HIGH 9" after rounding and comes later, so it must take over place 10. A bound set
  // one too high would leave its count unread and "HIGH 9" in place.
  userBase += userRecord({{1, "LEAST"}, {8, line8("33554483", "9999988224")}});
  // One less in both counts rounds to the next lower float: 33554482 lies midway and goes to
  // 33554480. As the last record it would push LEAST out if the bound or the rounding let it in.
  userBase += userRecord({{1, "BELOW"}, {8, line8("33554482", "9999988223")}});
  for (const TopTenSection& section : {topTenSections[4], topTenSections[6]}) {
    for (int helpers : {0, 3}) {
      SCOPED_TRACE(std::string(section.progressMessage) + ", helpers " + std::to_string(helpers));
      support::TempDir dir;
      support::ScopedCurrentDirectory here(dir.path());
      writeFile("USER.DAT", userBase);
      // Declared before the user base that is handed it, so the pool is destroyed after it.
      ThreadPool threads(helpers);
      const std::unique_ptr<UserBase> readAhead = support::userBaseWithHelpers("USER.DAT", threads);
      std::ostringstream notes;
      BulletinPair bulletins("STATS", notes);
      RecordingConsole console;
      SectionContext context{console, bulletins, *readAhead, {2026, 12, 22}};
      runTopTenSection(context, section);

      // The reference selection is offered every line with its full value, in a single pass and
      // without the bound, so it cannot share a mistake made by leaving counts unread.
      TopTenSlots slots;
      slots.startSelection();
      const std::string file = readFile("scores.fmt");
      std::size_t lines = 0;
      for (std::size_t start = 0, end; (end = file.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string_view line = std::string_view(file).substr(start, end - start);
        slots.offerLine(line, rankingLineValue(line));
        ++lines;
      }
      // 20000 random users, ten HIGH, LEAST and BELOW are 20012 records, less the first one.
      ASSERT_EQ(lines, 20011u);
      slots.finishSelection();
      // Checks the reference itself: without LEAST in place 10 the data would no longer test the
      // edge of the bound.
      ASSERT_EQ(slots.name(10), fitField("LEAST", 25));
      const std::vector<std::string> shown = console.lineTexts();
      // The progress message, "sorting", the ten places and the closing message make 13 lines, so
      // place k stands at index 1 + k.
      ASSERT_EQ(shown.size(), 13u);
      for (int k = 1; k <= TopTenSlots::slotTotal; ++k) EXPECT_EQ(shown[1 + k], slots.line(k)) << "slot " << k;
    }
  }
}

}  // namespace
}  // namespace talvenmark
