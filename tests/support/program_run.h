#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace talvenmark::testing {

// What a program did when run in a directory.
struct ProgramRun {
  int status = -1;  // the exit status; -1 if it did not exit normally
  std::string out;
  std::string err;
};

// `command` (its first word looked up on PATH unless it holds a slash)
// started in `directory`, standard output and standard error going to files,
// so it sees no terminal. Throws std::runtime_error if it cannot be started.
class RunningProgram {
 public:
  RunningProgram(const std::filesystem::path& directory, const std::vector<std::string>& command);
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  pid_t pid() const { return pid_; }
  // Waits for the end of the program.
  ProgramRun wait();

 private:
  TempDir capture_;
  pid_t pid_;
};

// The built talvenmark-stats with `arguments`, run to its end.
ProgramRun runProgram(const std::filesystem::path& directory, const std::vector<std::string>& arguments);

}  // namespace talvenmark::testing
