#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/program_run.h"
#include "support/temp_dir.h"

namespace talvenmark::support {

// The layout of the tests' boards: the user base in data/, the bulletins in
// text/ as STATS.ANS and STATS.ASC, and a quendril.key that says so.
void makeBoard(const std::filesystem::path& directory);

// A user base of one record, NORA VAARA's, whose other lines are empty: no
// birthday, no counts.
inline std::string oneRecordUserBase() {
  std::string record = "NORA VAARA\r\n";
  for (int line = 2; line <= 14; ++line) record += "\r\n";
  return record;
}

// The closing line of a good run on such a board, the last of standard
// output where it is no terminal, as below the frame on one.
inline const std::string bulletinsWritten = "talvenmark-stats: wrote text/STATS.ANS and STATS.ASC";

// What the bulletins held before a run, to tell whether it replaced them.
inline const std::string lastNightsAnsi = "last night's ANSI bulletin\r\n";
inline const std::string lastNightsPlain = "last night's plain bulletin\r\n";

// A board of that layout in a temporary directory of its own, with no user
// base yet.
class Board {
 public:
  Board() { makeBoard(dir_.path()); }

  const std::filesystem::path& path() const { return dir_.path(); }
  std::string file(std::string_view name) const { return dir_.file(name); }
  // The built talvenmark-stats with `arguments`, run in the board's directory.
  ProgramRun run(const std::vector<std::string>& arguments) const { return runProgram(dir_.path(), arguments); }
  // The same on `date` ("YYYY-MM-DD"), whatever the day the test runs on.
  ProgramRun runOn(const std::string& date, const std::vector<std::string>& arguments) const;
  // The same with helpers sure to read the user base ahead, however busy
  // the machine; `helperReads` is set to the reads they made.
  ProgramRun runWithHelpers(const std::vector<std::string>& arguments, long& helperReads) const;

 private:
  TempDir dir_;
};

}  // namespace talvenmark::support
