/*
 * Lays out a board on disk and runs the program in it under wrapped commands, one of which hands
 * its count back through a file.
 */
#include "support/board.h"

namespace talvenmark::support {

void makeBoard(const std::filesystem::path& directory) {
  std::filesystem::create_directories(directory / "data");
  std::filesystem::create_directories(directory / "text");
  writeFile((directory / "quendril.key").string(), "1\r\n2\r\n3\r\n4\r\ndata\r\ntext/STATS\r\n");
}

ProgramRun Board::runOn(const std::string& date, const std::vector<std::string>& arguments) const {
  return RunningProgram(dir_.path(), onTheDate(date, programCommand(arguments))).wait();
}

ProgramRun Board::runWithHelpers(const std::vector<std::string>& arguments, long& helperReads) const {
  const std::string reads = file("helper reads");
  ProgramRun run = RunningProgram(dir_.path(), withQuietCores(reads, programCommand(arguments))).wait();
  // Read only after wait() has returned; std::stol throws if the file holds no number, and the
  // file then stays in the board.
  helperReads = std::stol(readFile(reads));
  std::filesystem::remove(reads);
  return run;
}

}  // namespace talvenmark::support
