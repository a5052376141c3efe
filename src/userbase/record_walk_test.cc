/*
 * Checks the record walk by what it joins and whether it ends in a Failure. Bytes go to a
 * temporary USER.DAT, walkUserBase takes the wanted lines of its records into a Given, and the
 * join step flattens them into numbered strings that the tests compare in file order. The same
 * files are walked with and without helper threads, and both must give equal output. Two tests
 * call walkUserBase themselves, one to throw from its take and one to name a path that does not
 * exist.
 */
#include "userbase/record_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/failure.h"
#include "base/thread_pool.h"
#include "lines/read_ahead_helpers.h"
#include "support/temp_dir.h"
#include "support/user_base_generator.h"

namespace talvenmark {
namespace {

using support::TempDir;

// Fourteen lines "<tag>1" to "<tag>14", each ended by `lineEnd`.
std::string record(const std::string& tag, std::string_view lineEnd = "\r\n") {
  std::string text;
  for (int line = 1; line <= 14; ++line) text += tag + std::to_string(line) + std::string(lineEnd);
  return text;
}

// The lines a walk's records gave, "<record>:<line>=<text>" in file order,
// and whether it ended in a Failure.
struct Walk {
  std::vector<std::string> lines;
  bool failed = false;
};

// What a record gives: its wanted lines, each "<line>=<text>", and whether
// it is the first.
struct Given {
  std::vector<std::vector<std::string>> records;
  // Called before a batch of records is taken, so that nothing joined before is joined again.
  void clear() { records.clear(); }
};

Walk walkFile(const std::string& path, UserLines wanted = UserLines::all(), int helpers = 0) {
  // Declared before userBase, so the pool is destroyed after the helpers that were given it.
  ThreadPool threads(helpers);
  UserBase userBase(path, std::make_unique<ReadAheadHelpers>(threads, 0, 1));
  Walk result;
  int records = 0;
  try {
    walkUserBase<Given>(
        userBase, wanted,
        [wanted](const RecordLines& record, Given& given) {
          // An entry is made even when no line is wanted, so the join still counts the record.
          std::vector<std::string>& lines = given.records.emplace_back();
          for (int line = 1; line <= userRecordLines; ++line) {
            if (wanted.has(line)) lines.push_back(std::to_string(line) + "=" + std::string(record.line(line)));
          }
          if (record.first()) lines.push_back("first");
        },
        [&](const Given& given) {
          for (const std::vector<std::string>& lines : given.records) {
            // Records are numbered here and not in the take, which may run on several helpers at
            // once and cannot tell a record's place in the file; joins come one at a time, in file
            // order.
            ++records;
            for (const std::string& line : lines) result.lines.push_back(std::to_string(records) + ":" + line);
          }
        });
  } catch (const Failure&) {
    result.failed = true;
  }
  return result;
}

Walk walk(const std::string& bytes, UserLines wanted = UserLines::all()) {
  TempDir dir;
  support::writeFile(dir.file("USER.DAT"), bytes);
  return walkFile(dir.file("USER.DAT"), wanted);
}

struct WalkCase {
  std::string what;
  std::string bytes;
  std::size_t recordsTaken;
  bool failed;
};

const std::vector<WalkCase>& walkCases() {
  static const std::vector<WalkCase> cases = {
      // A board has at least the sysop's record.
      {"empty file", "", 0, true},
      {"Ctrl-Z first", "\x1A" + record("a"), 0, true},
      {"two records", record("a") + record("b"), 2, false},
      {"no line end after the last line", record("a") + record("b").substr(0, record("b").size() - 2), 2, false},
      {"Ctrl-Z after the last record",
       record("a") + "\x1A"
                     "junk\r\n",
       1, false},
      {"one empty line after the last record", record("a") + "\r\n", 1, true},
      {"Ctrl-Z inside a record", record("a").substr(0, 5 * 4) + "\x1A" + record("b"), 0, true},
      {"record cut short", record("a") + record("b").substr(0, 7 * 4 + 2), 1, true},
      {"CR only", record("a", "\r"), 1, false},
      {"LF only", record("a", "\n"), 0, true},
  };
  return cases;
}

TEST(WalkUserBase, TakesFourteenLinesPerRecordUpToTheEnd) {
  // A record cut short is not taken; the ones before it are.
  for (const auto& c : walkCases()) {
    Walk result = walk(c.bytes);
    // The first record also gives "first", so two records make 2 * 14 + 1 = 29 strings.
    EXPECT_EQ(result.lines.size(), c.recordsTaken * 14 + (c.recordsTaken > 0 ? 1 : 0)) << c.what;
    EXPECT_EQ(result.failed, c.failed) << c.what;
  }
}

TEST(WalkUserBase, GivesTheWantedLinesOfTheWholeWalk) {
  // The lines nobody wants are still read: the same lines come out, and the
  // same cases fail.
  const UserLines wantedSets[] = {{1}, {10}, {1, 6}, {1, 7, 14}, {14}, {}};
  for (const auto& c : walkCases()) {
    const Walk whole = walk(c.bytes);
    for (const UserLines& wanted : wantedSets) {
      Walk expected;
      for (const std::string& line : whole.lines) {
        const std::string number = line.substr(line.find(':') + 1);
        // "first" is tested before std::stoi, which would throw on it; on "14=a14" std::stoi stops
        // at the equals sign and gives 14.
        if (number == "first" || wanted.has(std::stoi(number))) expected.lines.push_back(line);
      }
      const Walk result = walk(c.bytes, wanted);
      EXPECT_EQ(result.lines, expected.lines) << c.what;
      EXPECT_EQ(result.failed, whole.failed) << c.what;
    }
  }
}

TEST(WalkUserBase, GivesEachLineWithItsRecordAndLineNumber) {
  Walk result = walk(record("a") + record("b"));
  ASSERT_EQ(result.lines.size(), 29u);
  EXPECT_EQ(result.lines[0], "1:1=a1");
  EXPECT_EQ(result.lines[13], "1:14=a14");
  EXPECT_EQ(result.lines[14], "1:first");
  EXPECT_EQ(result.lines[15], "2:1=b1");
  EXPECT_EQ(result.lines[28], "2:14=b14");
}

TEST(WalkUserBase, RecordsTakenByHelpersGiveWhatTheWalkingThreadGives) {
  // A user base of many read-ahead blocks, and the same with a line too
  // long and a record cut short in it, which end the walk there.
  const std::string users = support::generatedUserBase(6000, 4);
  std::string broken = users;
  // The + 2 steps past a CR LF, so the long line stands between two whole lines.
  broken.insert(broken.find("\r\n", users.size() / 2) + 2, std::string(32768, 'x') + "\r\n");
  std::string cutShort = users + "CUT SHORT\r\n";
  for (const std::string& bytes : {users, broken, cutShort}) {
    TempDir dir;
    support::writeFile(dir.file("USER.DAT"), bytes);
    for (const UserLines& wanted : {UserLines{1, 7}, UserLines{6}, UserLines::all()}) {
      const Walk alone = walkFile(dir.file("USER.DAT"), wanted, 0);
      // Keeps the comparisons below from passing on walks that gave next to nothing.
      EXPECT_GT(alone.lines.size(), 3000u);
      for (int helpers : {1, 3}) {
        const Walk helped = walkFile(dir.file("USER.DAT"), wanted, helpers);
        EXPECT_EQ(helped.lines, alone.lines) << "helpers " << helpers;
        EXPECT_EQ(helped.failed, alone.failed) << "helpers " << helpers;
      }
    }
  }
}

TEST(WalkUserBase, AFailureInTakeEndsTheWalkOnceWhatWasTakenIsJoined) {
  // Wherever the record that fails lies, and whoever takes the records:
  // records of several read-ahead blocks, numbered in their line 1.
  std::string users;
  for (int number = 1; number <= 6000; ++number) {
    users += std::to_string(number) + "\r\n";
    for (int line = 2; line <= 14; ++line) users += std::string(40, static_cast<char>('a' + line)) + "\r\n";
  }
  TempDir dir;
  support::writeFile(dir.file("USER.DAT"), users);
  for (int failing : {1, 2, 3333, 6000}) {
    for (int helpers : {0, 3}) {
      ThreadPool threads(helpers);
      UserBase userBase(dir.file("USER.DAT"), std::make_unique<ReadAheadHelpers>(threads, 0, 1));
      struct Taken {
        std::vector<int> records;
        void clear() { records.clear(); }
      };
      std::vector<int> joined;
      try {
        walkUserBase<Taken>(
            userBase, {1},
            [failing](const RecordLines& record, Taken& taken) {
              const int recordNumber = std::stoi(std::string(record.line(1)));
              taken.records.push_back(recordNumber);
              // The number is stored before the throw, so the failing record is joined too:
              // failing at 2 gives 1 and 2. Where a helper meets the Failure, the walking thread
              // takes those records again; a helper's partial Result joined as well would show up
              // as duplicates.
              if (recordNumber == failing) throw Failure("cannot compute", "", "overflow");
            },
            [&](const Taken& taken) {
              for (int record : taken.records) joined.push_back(record);
            });
        FAIL() << "no failure at record " << failing;
      } catch (const Failure& failure) {
        EXPECT_EQ(failure.reason(), "overflow");
      }
      std::vector<int> expected;
      for (int number = 1; number <= failing; ++number) expected.push_back(number);
      EXPECT_EQ(joined, expected) << "failing at " << failing << ", helpers " << helpers;
    }
  }
}

TEST(WalkUserBase, DropsANulFromLineOne) {
  using namespace std::string_literals;
  // The s suffix keeps the NUL and what follows it in the string; substr(2) drops "a1" but keeps
  // its CR LF, so the record still has fourteen lines.
  Walk result = walk("JO\0HN"s + record("a").substr(2));
  ASSERT_EQ(result.lines.size(), 15u);
  EXPECT_EQ(result.lines[0], "1:1=JOHN");
}

TEST(WalkUserBase, MissingUserBaseFailsNamingThePath) {
  TempDir dir;
  try {
    // The constructor only stores the path, so the Failure comes from the walk.
    UserBase userBase(dir.file("data") + "/USER.DAT");
    walkUserBase<Given>(
        userBase, {1}, [](const RecordLines&, Given&) {}, [](const Given&) {});
    FAIL() << "walked a user base that does not exist";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.path(), dir.file("data") + "/USER.DAT");
  }
}

}  // namespace
}  // namespace talvenmark
