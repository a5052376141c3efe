/*
 * Checks how a walk cuts the user base into records of fourteen lines, where it ends or fails, and
 * how fields and names are taken from a line. record() builds the bytes; walk() writes them to a
 * temporary USER.DAT, walks it and notes the lines handed out and whether it failed. One table of
 * file endings serves both the walks that want every line and those that want a few, and the full
 * walk sets what the others must match.
 */
#include "userbase/user_base_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/failure.h"
#include "support/temp_dir.h"

namespace talvenmark {
namespace {

using testing::TempDir;

// Fourteen lines "<tag>1" to "<tag>14", each ended by `lineEnd`.
std::string record(const std::string& tag, std::string_view lineEnd = "\r\n") {
  std::string text;
  for (int line = 1; line <= 14; ++line) text += tag + std::to_string(line) + std::string(lineEnd);
  return text;
}

struct Walk {
  std::vector<std::string> lines;  // "<record>:<line>=<text>"
  bool failed = false;
};

Walk walk(const std::string& bytes, UserLines wanted = UserLines::all()) {
  TempDir dir;
  testing::writeFile(dir.file("USER.DAT"), bytes);
  Walk result;
  int records = 0;
  int lastLine = userRecordLines;
  try {
    walkUserBase(dir.file("USER.DAT"), wanted, [&](int line, std::string_view text) {
      if (line <= lastLine) ++records;
      lastLine = line;
      result.lines.push_back(std::to_string(records) + ":" + std::to_string(line) + "=" + std::string(text));
    });
  } catch (const Failure&) {
    // The lines handed over before the failure stay in the result, so a test can see how far the
    // walk came.
    result.failed = true;
  }
  return result;
}

struct WalkCase {
  std::string what;
  std::string bytes;
  std::size_t linesHanded;
  bool failed;
};

const std::vector<WalkCase>& walkCases() {
  static const std::vector<WalkCase> cases = {
      {"empty file", "", 0, false},
      {"Ctrl-Z first", "\x1A" + record("a"), 0, false},
      {"two records", record("a") + record("b"), 28, false},
      {"no line end after the last line", record("a") + record("b").substr(0, record("b").size() - 2), 28, false},
      {"Ctrl-Z after the last record", record("a") + "\x1A" "junk\r\n", 14, false},
      {"one empty line after the last record", record("a") + "\r\n", 15, true},
      {"Ctrl-Z inside a record", record("a").substr(0, 5 * 4) + "\x1A" + record("b"), 5, true},
      {"record cut short", record("a") + record("b").substr(0, 7 * 4 + 2), 22, true},
      {"CR only", record("a", "\r"), 14, false},
      {"LF only", record("a", "\n"), 1, true},
  };
  return cases;
}

TEST(WalkUserBase, ReadsFourteenLinesPerRecordUpToTheEnd) {
  for (const auto& c : walkCases()) {
    Walk result = walk(c.bytes);
    EXPECT_EQ(result.lines.size(), c.linesHanded) << c.what;
    EXPECT_EQ(result.failed, c.failed) << c.what;
  }
}

TEST(WalkUserBase, HandsOutTheWantedLinesOfTheWholeWalk) {
  // The lines nobody wants are still read: the same lines come out, and the
  // same cases fail.
  const UserLines wantedSets[] = {{1}, {10}, {1, 6}, {1, 7, 14}, {14}, {}};
  for (const auto& c : walkCases()) {
    const Walk whole = walk(c.bytes);
    for (const UserLines& wanted : wantedSets) {
      Walk expected;
      for (const std::string& line : whole.lines) {
        // For "2:10=b10" the number is read from after the colon, and stoi stops at the equals
        // sign, giving 10.
        if (wanted.has(std::stoi(line.substr(line.find(':') + 1)))) expected.lines.push_back(line);
      }
      const Walk result = walk(c.bytes, wanted);
      EXPECT_EQ(result.lines, expected.lines) << c.what;
      EXPECT_EQ(result.failed, whole.failed) << c.what;
    }
  }
}

TEST(WalkUserBase, HandsEachLineWithItsRecordAndLineNumber) {
  Walk result = walk(record("a") + record("b"));
  ASSERT_EQ(result.lines.size(), 28u);
  EXPECT_EQ(result.lines[0], "1:1=a1");
  EXPECT_EQ(result.lines[13], "1:14=a14");
  EXPECT_EQ(result.lines[14], "2:1=b1");
  EXPECT_EQ(result.lines[27], "2:14=b14");
}

TEST(WalkUserBase, DropsANulFromLineOne) {
  using namespace std::string_literals;
  // The s suffix keeps the NUL, which would otherwise end the literal. substr(2) takes "a1" off
  // but leaves its line end, so the record still has fourteen lines.
  Walk result = walk("JO\0HN"s + record("a").substr(2));
  ASSERT_EQ(result.lines.size(), 14u);
  EXPECT_EQ(result.lines[0], "1:1=JOHN");
}

TEST(WalkUserBase, ALineIsHandedOverBeforeTheNextIsRead) {
  // Line 7 of the second record is missing: lines 1 to 6 must have been
  // handed over before the walk fails.
  Walk result = walk(record("a") + record("b").substr(0, 6 * 4));
  EXPECT_TRUE(result.failed);
  ASSERT_EQ(result.lines.size(), 20u);
  EXPECT_EQ(result.lines.back(), "2:6=b6");
}

TEST(WalkUserBase, MissingUserBaseFailsNamingThePath) {
  TempDir dir;
  try {
    // The directory "data" is never made, so the open fails on the missing parent.
    walkUserBase(dir.file("data") + "/USER.DAT", [](int, std::string_view) {});
    FAIL() << "walked a user base that does not exist";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.path(), dir.file("data") + "/USER.DAT");
  }
}

TEST(UserRecord, CopiesTheNameWithControlsBlanked) {
  using namespace std::string_literals;
  // 8 characters and 17 of padding fill the 25 columns, so "trailing" is cut off. Bytes from 128
  // up are kept.
  struct Case {
    std::string line;
    std::string name;
  } cases[] = {
      {"JOHN DOE" + std::string(17, '\x03') + "trailing", "JOHN DOE" + std::string(17, ' ')},
      {"JOHN DOE", "JOHN DOE"},
      {"", ""},
      {"A\x1B[2JB\x01PC\x7F" "D", "A [2JB PC D"},
      {"\t\x8E\xFF" "ok", " \x8E\xFF" "ok"},
      {std::string(30, 'n'), std::string(25, 'n')},
  };
  for (const auto& c : cases) EXPECT_EQ(copyUserName(c.line), c.name) << ::testing::PrintToString(c.line);
}

TEST(UserRecord, BlanksEveryControlCharacterAtAnyLength) {
  // Every byte value, in texts of every length up to past two blocks of 16,
  // so that each one lands on every position of the wide path and the tail.
  for (std::size_t length = 0; length <= 40; ++length) {
    for (int first = 0; first < 256; first += 7) {
      std::string text, expected;
      for (std::size_t i = 0; i < length; ++i) {
        // Unsigned, so that codes from 128 up are not taken for negative ones below 32.
        auto code = static_cast<unsigned char>((first + 11 * i) % 256);
        text.push_back(static_cast<char>(code));
        expected.push_back(code < 32 || code == 127 ? ' ' : static_cast<char>(code));
      }
      ASSERT_EQ(blankControls(text), expected) << ::testing::PrintToString(text);
    }
  }
}

TEST(UserRecord, ANameCopiedIntoABufferKeepsNothingOfTheLastOne) {
  std::string name;
  // This name fills all 25 columns, so anything left over from it would show behind the short one.
  copyUserName("A MUCH LONGER NAME\x03\x03\x03\x03\x03\x03\x03", name);
  copyUserName("BO\x03", name);
  EXPECT_EQ(name, "BO ");
  copyUserName("", name);
  EXPECT_EQ(name, "");
}

TEST(UserRecord, TakesFieldsThatReachPastTheLineAsFarAsTheyGo) {
  // 15 characters: minutes, columns 11 to 15, just fit, while posts begin at column 31 and come
  // out empty.
  const std::string line7 = "12\x03\x03\x03     345  ";
  EXPECT_EQ(fieldText(line7, logonsField), "12\x03\x03\x03");
  EXPECT_EQ(fieldText(line7, minutesField), "345  ");
  EXPECT_EQ(fieldText(line7, postsField), "");
  EXPECT_EQ(fieldText("12", genderField), "");
  EXPECT_EQ(fieldText("  M", genderField), "M");
  EXPECT_EQ(fieldText(std::string(20, ' ') + "03/15/70xx", birthDateField), "03/15/70");
  EXPECT_EQ(fieldText(std::string(20, ' ') + "03/1", birthDateField), "03/1");
}

}  // namespace
}  // namespace talvenmark
