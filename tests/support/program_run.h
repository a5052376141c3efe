#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace talvenmark::testing {

// What the real program did when run in a directory.
struct ProgramRun {
  int status = -1;  // the exit status; -1 if it did not exit normally
  std::string out;
  std::string err;
};

// The built talvenmark-stats started with `arguments` in `directory`,
// standard output and standard error going to files, so it sees no terminal.
class RunningProgram {
 public:
  RunningProgram(const std::filesystem::path& directory, const std::vector<std::string>& arguments);
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  pid_t pid() const { return pid_; }
  // Waits for the end of the program.
  ProgramRun wait();

 private:
  TempDir capture_;
  pid_t pid_;
};

inline ProgramRun runProgram(const std::filesystem::path& directory, const std::vector<std::string>& arguments) {
  return RunningProgram(directory, arguments).wait();
}

}  // namespace talvenmark::testing
