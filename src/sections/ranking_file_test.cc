/*
 * Checks how ranking lines are made, valued and written. appendLine puts a line into a
 * RankingLines and gives its value without touching the file; write hands the lines over, and
 * close or the end of the scope puts them on disk. The tests hold the quick reading of a count
 * against the full number rule, and the shortcut for low counts against a top-ten selection that
 * does without it. Each test works in a temporary directory of its own, because the work file's
 * path is relative to the current one.
 */
#include "sections/ranking_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "base/failure.h"
#include "bulletin/fixed_field.h"
#include "bulletin/number_value.h"
#include "bulletin/single_precision.h"
#include "sections/top_ten_selection.h"
#include "support/temp_dir.h"

namespace talvenmark {
namespace {

using support::readFile;
using support::ScopedCurrentDirectory;
using support::TempDir;
using support::writeFile;

// Padded to the full 25 and 10 characters, so that the two joined are a side-by-side line without
// its CR LF.
const std::string name25 = "ANNA                     ";
const std::string count10 = "12        ";

// Makes the lines of `fields`, a name of 25 characters and a count of 10
// each, through `file` and writes them.
void writeLines(RankingFile& file, std::initializer_list<std::string> fields) {
  RankingLines lines;
  for (const std::string& line : fields) file.appendLine(lines, line.substr(0, 25), line.substr(25));
  file.write(lines);
}

// A control character becomes one blank in its place and is not removed, so "9\n9\t9" keeps its
// width as "9 9 9". \x7F counts as a control, while \x8E and \xFF stay. Text beyond the field is
// dropped: "123456789012" leaves "1234567890".
TEST(RankingFile, MakesEachFieldWithItsControlsBlankedCutOrPadded) {
  struct Case {
    std::string name, count;
    std::string line;
  } cases[] = {
      {"ANNA\x03\x03", "12\x03\x03\x03", "ANNA                     12        "},
      {"Maximilian Ahlstrom-Vaara", "4294967295", "Maximilian Ahlstrom-Vaara4294967295"},
      {std::string(30, 'n'), "123456789012", std::string(25, 'n') + "1234567890"},
      {"", "", std::string(35, ' ')},
      {"\x1B[2J\x07NAME\x7F", "\x1B[5m\x01P\x7F", " [2J NAME " + std::string(15, ' ') + " [5m P    "},
      {"\t\x8E\xFF", "9\n9\t9", " \x8E\xFF                      9 9 9     "},
  };
  TempDir dir;
  ScopedCurrentDirectory here(dir.path());
  // Can be const because making lines changes nothing in the file object; constructing it still
  // creates scores.fmt.
  const RankingFile file;
  RankingLines lines;
  for (const auto& c : cases) {
    lines.clear();
    // A line in front shows that the next is added behind it and leaves it whole. As clear keeps
    // the room, each case is also made over the bytes of the one before.
    file.appendLine(lines, "BEFORE", "1");
    file.appendLine(lines, c.name, c.count);
    EXPECT_EQ(lines.text(), fitField("BEFORE", 25) + fitField("1", 10) + "\r\n" + c.line + "\r\n")
        << ::testing::PrintToString(c.name + c.count);
    EXPECT_EQ(lines.last(), c.line);
  }
}

TEST(RankingFile, ALineMadeIsValuedAsTheFileGivesItBack) {
  // Made and read back: the value of the text a field is made of, of the
  // line made, and of the field read in full are one, and a count too large
  // fails alike.
  const std::string_view counts[] = {"0",
                                     "12",
                                     "12\x03\x03\x03",
                                     "4294967295",
                                     "16777217",
                                     "0000000012",
                                     " 12",
                                     "1 2",
                                     "12 x",
                                     "-5",
                                     "+7",
                                     "1.5",
                                     "1E3",
                                     "1D2",
                                     "&H10",
                                     "&O17",
                                     "",
                                     "   ",
                                     "\x01\x02",
                                     "12/",
                                     "9\x7F",
                                     ".5",
                                     "5E",
                                     "99999",
                                     "123456789",
                                     "12345678 9",
                                     "1234567",
                                     "9999999999",
                                     "5\x03\x03\x03\x03",
                                     "7 "};
  TempDir dir;
  ScopedCurrentDirectory here(dir.path());
  const RankingFile file;
  for (const std::string_view count : counts) {
    RankingLines lines;
    const float value = file.appendLine(lines, "ANNA", count);
    const std::string_view line = lines.last();
    // The count field starts at offset 25, after the name. This reading takes no shortcut for
    // whole numbers, so it is the measure for the three below. A count such as 16777217, which
    // single precision cannot hold exactly, shows whether both ways round alike.
    const float inFull = storeSingle(numberValue(line.substr(25)));
    EXPECT_EQ(value, inFull) << ::testing::PrintToString(count);
    EXPECT_EQ(rankingLineValue(line), inFull) << ::testing::PrintToString(count);
    EXPECT_EQ(countFieldValue(count), inFull) << ::testing::PrintToString(count);
  }
  // Both exceed the largest single-precision number, about 3.4E38. The line is appended before its
  // count is valued, so it is still there after the throw and last() can give it to
  // rankingLineValue.
  for (const std::string_view count : {"1E39", "9D99"}) {
    RankingLines lines;
    EXPECT_THROW(file.appendLine(lines, "ANNA", count), Failure) << count;
    EXPECT_EQ(lines.text(),
              "ANNA" + std::string(21, ' ') + std::string(count) + std::string(10 - count.size(), ' ') + "\r\n")
        << "the line is made before its value fails";
    EXPECT_THROW(rankingLineValue(lines.last()), Failure) << count;
  }
}

// Two selections see the same users: `all` is offered every line with its true value, `bounded`
// passes its current bound to appendLine and may get -1 instead. Both must end with the same ten
// lines. Rounding is what makes the bound delicate: between 2^33 and 2^34 single-precision numbers
// lie 1024 apart, so 9999998464 is exactly halfway between 9999997952 and 9999998976, and its
// neighbours 9999998463 and 9999998465 round in different directions.
TEST(RankingFile, ACountBelowTheLeastTakingIsLeftUnreadOnlyWhereItWouldTakeNoSlot) {
  // Counts about the places where whole numbers round in single precision,
  // of eight digits and more, with leading zeros, and counts not whole.
  const std::vector<std::string> pool = {
      "16777215",   "16777216", "16777217",   "16777218",   "16777219",   "0016777217", "33554431",
      "33554433",   "33554434", "9999998463", "9999998464", "9999998465", "9999999487", "9999999488",
      "9999999999", "99999999", "100000000",  "12",         "0000000012", "12.5",       "1E3",
      "-5",         "",         "7\x03",      "1 2",        "099999999"};
  TempDir dir;
  ScopedCurrentDirectory here(dir.path());
  const RankingFile file;
  // The fixed seed gives the same sequence on every run, so a failing round can be repeated.
  std::mt19937 random(20260104);
  for (int round = 0; round < 300; ++round) {
    TopTenSlots all;
    TopTenSlots bounded;
    all.startSelection();
    bounded.startSelection();
    RankingLines lines;
    for (int user = 0; user < 100; ++user) {
      // About a third are arbitrary whole numbers below 100 million. The rest come from the 26
      // texts of the pool, so equal counts recur within a round and ties are tested as well.
      const std::string count = random() % 3 == 0 ? std::to_string(random() % 100000000) : pool[random() % pool.size()];
      const float value = file.appendLine(lines, "USER " + std::to_string(user), count);
      all.offerLine(lines.last(), value);
      // The bound is asked for again for each user, since every line taken may change what the
      // next one must reach.
      const float given = file.appendLine(lines, "USER " + std::to_string(user), count, bounded.leastWholeTaking());
      // -1 is allowed only where the true value would have taken no slot; any other difference
      // from the true value is an error.
      ASSERT_TRUE(given == value || (given == -1.0f && !bounded.takes(value))) << count << " gave " << given;
      if (bounded.takes(given)) bounded.offerLine(lines.last(), given);
    }
    all.finishSelection();
    bounded.finishSelection();
    for (int k = 1; k <= TopTenSlots::slotTotal; ++k)
      ASSERT_EQ(bounded.line(k), all.line(k)) << round << ", slot " << k;
  }
}

TEST(RankingFile, ALayoutOtherThanSideBySideIsValuedByTheColumnsItPrints) {
  // Columns 26 to 35 of "[" name "|" count "]": the name's last character,
  // the bar and the first eight of the count.
  TempDir dir;
  ScopedCurrentDirectory here(dir.path());
  const RankingFile file("[&|&]");
  RankingLines lines;
  // The opening bracket moves the name to columns 2 to 26, so the field read is "7|12345678", and
  // its number ends at the bar.
  EXPECT_EQ(file.appendLine(lines, std::string(24, 'N') + "7", "12345678"), 7.0f);
  // Here column 26 is a blank of the padded name and the bar follows before any digit, so the
  // value is 0 although the count is 12345678.
  EXPECT_EQ(file.appendLine(lines, "ANNA", "12345678"), 0.0f);
}

// The old content is longer than the two new lines, so a file that was not emptied on opening
// would show a remainder at the end.
TEST(RankingFile, WritesTheLinesGivenOverWhatTheFileHeld) {
  for (std::string_view layout : {rankingLineTemplate, uploadedFilesTemplate}) {
    TempDir dir;
    ScopedCurrentDirectory here(dir.path());
    writeFile("scores.fmt", "the previous list, longer than the new one\r\n");
    RankingFile file(layout);
    writeLines(file, {name25 + count10, "BERT                     7         "});
    // Closed before reading back, so that everything given is in the file by then.
    file.close();
    EXPECT_EQ(readFile("scores.fmt"), name25 + count10 + "\r\nBERT                     7         \r\n") << layout;
  }
}

// "[&|&]" prints the constructor's trial texts as "[a|b]" and not "ab", so its lines go through
// appendPrintedLine; "&&" prints "ab", and its fields are made in place. Both ways must keep the
// same bookkeeping in RankingLines.
TEST(RankingFile, ALayoutWithLiteralsPrintsThemAroundTheFields) {
  // The host's layouts put the fields side by side; any other is printed
  // by its literals and field marks.
  struct Case {
    std::string_view layout;
    std::string line;
    float value;  // of columns 26 to 35 of the line
  } cases[] = {
      {"[&|&]", "[" + name25 + "|" + count10 + "]\r\n", 0.0f},
      {"&&", name25 + count10 + "\r\n", 12.0f},
      {"&", name25 + count10 + "\r\n", 12.0f},  // used up, scanned again
  };
  for (const auto& c : cases) {
    TempDir dir;
    ScopedCurrentDirectory here(dir.path());
    RankingFile file(c.layout);
    RankingLines lines;
    file.appendLine(lines, "ANNA", "12");
    EXPECT_EQ(file.appendLine(lines, "ANNA", "12"), c.value) << c.layout;
    EXPECT_EQ(lines.text(), c.line + c.line) << c.layout;
    // With the brackets and the bar a line has 38 characters before its CR LF instead of 35, so
    // last() has to go by where the line started and not by a fixed width.
    EXPECT_EQ(std::string(lines.last()) + "\r\n", c.line) << c.layout;
    writeLines(file, {name25 + count10});
    file.close();
    EXPECT_EQ(readFile("scores.fmt"), c.line) << c.layout;
  }
}

TEST(RankingFile, KeepsTheLinesMadeAsTheirRoomGrows) {
  // Thousands of lines, as a walk makes between two joins, with room made
  // for some of them first and for none.
  TempDir dir;
  ScopedCurrentDirectory here(dir.path());
  const RankingFile file;
  for (std::size_t reserved : {0, 1, 1000}) {
    RankingLines lines;
    lines.reserve(reserved);
    std::string expected;
    for (int user = 0; user < 5000; ++user) {
      const std::string count = std::to_string(user);
      ASSERT_EQ(file.appendLine(lines, "USER", count), static_cast<float>(user));
      expected += fitField("USER", 25) + fitField(count, 10) + "\r\n";
    }
    EXPECT_EQ(lines.text(), expected) << reserved;
    // Only the size returns to zero, so the new line is made over old bytes, and none of the 5000
    // earlier lines may show in text().
    lines.clear();
    file.appendLine(lines, "ANNA", "12");
    EXPECT_EQ(lines.text(), name25 + count10 + "\r\n");
  }
}

TEST(RankingFile, LeavingTheScopeWritesWhatWasGiven) {
  // As on the way out of a failure.
  TempDir dir;
  ScopedCurrentDirectory here(dir.path());
  writeFile("scores.fmt", std::string(100, 'x') + "\r\n");
  {
    // No close is called: the end of this block destroys the file object, and that alone must
    // write the line out before it is read below.
    RankingFile file;
    writeLines(file, {name25 + count10});
  }
  EXPECT_EQ(readFile("scores.fmt"), name25 + count10 + "\r\n");
}

TEST(RankingFile, AWorkFileThatCannotBeCreatedIsAFailure) {
  TempDir dir;
  ScopedCurrentDirectory here(dir.path());
  // A directory of the same name stands where the file should be, so opening it for writing fails.
  // The Failure must name that path.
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
