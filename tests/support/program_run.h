#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace talvenmark::testing {

// What the real program did when run in a directory.
struct ProgramRun {
  int status = -1;  // the exit status; -1 if it did not exit normally
  std::string out;
  std::string err;
};

// Runs the built talvenmark-stats with `arguments` in `directory`, standard
// output and standard error going to files, so the program sees no terminal.
ProgramRun runProgram(const std::filesystem::path& directory, const std::vector<std::string>& arguments);

}  // namespace talvenmark::testing
