/*
 * Checks the second look at a user base through the exact text it gives an operator. Bytes are
 * written to a temporary USER.DAT, diagnoseUserBase looks at it, and size, line ends, finding and
 * details are compared word for word. Many expected numbers follow from the byte lengths that the
 * helper functions build, so changing a helper changes them. Further tests cover the look without
 * a failed walk, paths that are not regular files, the reasons for no record, and the finding
 * added to a Failure.
 */
#include "userbase/user_base_diagnosis.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace talvenmark {
namespace {

using support::TempDir;

// A record of fourteen lines, its name on the first, ending as `lineEnd` says.
std::string record(const std::string& name, const std::string& lineEnd = "\r\n") {
  std::string lines = name + lineEnd;
  for (int line = 2; line <= 14; ++line) lines += "line " + std::to_string(line) + lineEnd;
  return lines;
}

std::string records(int count) {
  std::string lines;
  for (int user = 1; user <= count; ++user) lines += record("USER " + std::to_string(user));
  return lines;
}

// Bytes of a program: runs of NULs between its other bytes, as an ELF file has.
std::string programBytes(std::size_t size) {
  // Seven bytes, then blocks of eight NULs and eight others. The first 64 KiB hold 4,095 whole
  // blocks and 9 bytes more, so 4,095 * 8 + 8 = 32,768 NULs; 4,000 bytes hold 249 blocks and 9
  // bytes, so 2,000 NULs.
  std::string bytes =
      "\x7F"
      "ELF\x02\x01\x01";
  while (bytes.size() < size) bytes += std::string(8, '\0') + "\x48\x89\xE5\x0A\xC3\x90\x1F\x40";
  return bytes.substr(0, size);
}

// `text` as UTF-16 writes it, every byte followed by a NUL.
std::string twoBytesEach(const std::string& text) {
  std::string bytes;
  for (char c : text) bytes += std::string(1, c) + '\0';
  return bytes;
}

UserBaseDiagnosis diagnosed(const std::string& bytes, bool afterFailure = true) {
  TempDir dir;
  support::writeFile(dir.file("USER.DAT"), bytes);
  return diagnoseUserBase(dir.file("USER.DAT"), afterFailure);
}

TEST(UserBaseDiagnosis, SaysWhatStandsInAUserBaseAWalkCannotReadWhole) {
  using namespace std::string_literals;
  std::string mixed = records(3);
  mixed.replace(mixed.find("line 3\r\n"), 8, "line 3\n");
  mixed.replace(mixed.find("line 9\r\n"), 8, "line 9\n");
  // A file and what the look must say of it. The record cut at 76 bytes keeps a name line of 12
  // and eight lines of 8, nine in all. The file filled up with NULs still passes as text because
  // its 4,096 NULs are one run, and up to eight runs are let through.
  struct Case {
    std::string what;
    std::string bytes;
    std::string size;
    std::string lineEnds;
    std::string finding;
    std::vector<std::string> details = {};
  } cases[] = {
      {"an empty line at the end", records(12) + "\r\n", "1,409 bytes", "CR LF",
       "169 lines: 12 whole records and 1 line more; an empty line at the end?"},
      {"two of them", records(12) + "\r\n\r\n", "1,411 bytes", "CR LF",
       "170 lines: 12 whole records and 2 lines more; empty lines at the end?"},
      {"a record cut short",
       records(12) + record("NORA\x03VAARA").substr(0, 76),
       "1,483 bytes",
       "CR LF",
       "record 13 has 9 of its 14 lines",
       {"record 13 begins at line 169: \"NORA VAARA\""}},
      {"a file cut off and filled up with NULs",
       records(2) + "NORA\r\n" + std::string(4096, '\0'),
       "4,336 bytes",
       "CR LF",
       "record 3 has 2 of its 14 lines",
       {"record 3 begins at line 29: \"NORA\""}},
      {"lines a Unix tool ended in LF alone",
       mixed,
       "349 bytes",
       "CR LF",
       "record 3 has 12 of its 14 lines",
       {"2 lines hold an LF that ends no line, the first of them line 3: the host ends every line in CR LF",
        "record 3 begins at line 29: \"line 3\""}},
      {"lines of CR alone, cut short",
       record("A", "\r") + "B\r",
       "100 bytes",
       "CR alone",
       "record 2 has 1 of its 14 lines",
       {"record 2 begins at line 15: \"B\""}},
      {"a line too long", "NORA\r\n" + std::string(40000, 'x') + "\r\n", "40,008 bytes", "CR LF",
       "at line 2, in record 1"},
      {"whole records: nothing to tell", records(2), "234 bytes", "CR LF", ""},
      {"a text whose lines end in LF alone", record("NORA", "\n"), "101 bytes", "LF alone",
       "the lines end in LF alone; the host writes CR LF"},
      {"gzip, which holds LFs and no CR", "\x1F\x8B\x08\x00\x0A\x0A\x41\x0A"s, "8 bytes", "",
       "a gzip file: unpack it first"},
      {"zip", "PK\x03\x04\x14\x00\r\n"s, "8 bytes", "", "a zip archive: unpack it first"},
      {"a text of two bytes a character", "\xFF\xFEN\0O\0\r\0\n\0"s, "10 bytes", "",
       "a text of two bytes a character (UTF-16): the host writes one"},
      {"a program, larger than the look", programBytes(200 * 1024), "204,800 bytes", "",
       "not a text file: 32,768 NUL bytes in the first 64 KiB"},
      {"a program, smaller", programBytes(4000), "4,000 bytes", "",
       "not a text file: 2,000 NUL bytes in its 4,000 bytes"},
      {"a text of two bytes a character without its mark", twoBytesEach(record("NORA")), "230 bytes", "",
       "not a text file: 115 NUL bytes in its 230 bytes"},
      {"controls of no text, and no NUL", std::string(300, '\x01') + "\r\n", "302 bytes", "",
       "not a text file: 300 control bytes in its 302 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const UserBaseDiagnosis diagnosis = diagnosed(c.bytes);
    EXPECT_EQ(diagnosis.size, c.size);
    // Empty where the bytes are found to be no text, since the look returns before it reads the
    // line ends.
    EXPECT_EQ(diagnosis.lineEnds, c.lineEnds);
    EXPECT_EQ(diagnosis.finding, c.finding);
    EXPECT_EQ(diagnosis.details, c.details);
  }
}

TEST(UserBaseDiagnosis, AUserBaseReadWholeIsOnlyMeasured) {
  // Controls typed into names are no reason to look further where the walk
  // read every record.
  const UserBaseDiagnosis diagnosis = diagnosed(record(std::string(40, '\x01')) + "\r\n", false);
  // Forty controls and the empty fifteenth line would each give a finding after a failed walk;
  // with afterFailure false neither is looked for.
  EXPECT_EQ(diagnosis.size, "153 bytes");
  EXPECT_EQ(diagnosis.lineEnds, "CR LF");
  EXPECT_EQ(diagnosis.finding, "");
  EXPECT_EQ(diagnosis.details, std::vector<std::string>{});
}

TEST(UserBaseDiagnosis, OnlyARegularFileIsLookedAtAgain) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("USER.DAT"));
  const UserBaseDiagnosis diagnosis = diagnoseUserBase(dir.file("USER.DAT"), true);
  // A directory and a missing path both fail the regular file test, so neither is opened and no
  // reason can be added.
  EXPECT_EQ(diagnosis.size, "not a regular file");
  EXPECT_EQ(diagnosis.finding, "");
  EXPECT_EQ(noUserRecordReason(dir.file("USER.DAT")), "no user record");
  EXPECT_EQ(noUserRecordReason(dir.file("nothing there")), "no user record");
}

TEST(UserBaseDiagnosis, NoUserRecordSaysWhyWhereTheFileSays) {
  TempDir dir;
  support::writeFile(dir.file("USER.DAT"), "");
  EXPECT_EQ(noUserRecordReason(dir.file("USER.DAT")), "no user record (the file is empty)");
  support::writeFile(dir.file("USER.DAT"), "\x1A" + record("NORA"));
  EXPECT_EQ(noUserRecordReason(dir.file("USER.DAT")), "no user record (the file begins with Ctrl-Z)");
}

TEST(UserBaseDiagnosis, AFailedReadOfAUserBaseSaysWhatWasFound) {
  TempDir dir;
  const std::string path = dir.file("USER.DAT");
  support::writeFile(path, records(1) + "\r\n");
  // Only a "cannot read" with a path is looked into: 15 lines are one record and one empty line
  // over. The other two come back unchanged, though the file at path has something to tell.
  struct Case {
    Failure failure;
    std::string line;
  } cases[] = {
      {Failure("cannot read", path, "input past end of file"),
       "cannot read " + path +
           ": input past end of file (15 lines: 1 whole record and 1 line more; an empty line at the end?)"},
      // Nothing else is looked at.
      {Failure("cannot open", path, "No such file or directory"),
       "cannot open " + path + ": No such file or directory"},
      {Failure("interrupted", "", "Terminated"), "interrupted: Terminated"},
  };
  for (const auto& c : cases) EXPECT_EQ(explainedReadFailure(c.failure).what(), c.line);
  // Two whole records leave no line over, so the finding is empty and the Failure keeps its reason
  // as it was.
  support::writeFile(path, records(2));
  EXPECT_EQ(explainedReadFailure(Failure("cannot read", path, "Input/output error")).what(),
            "cannot read " + path + ": Input/output error")
      << "a look that finds nothing adds nothing";
}

}  // namespace
}  // namespace talvenmark
