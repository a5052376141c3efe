// The whole nightly run with every section, in-process, on an
// arbitrary USER.DAT. Whatever the user base holds, the run ends normally or
// in the failure trap and nothing else. After a normal end both bulletins
// are lines ended by CR LF with no control character but the program's own
// colour sequences and host lines, and standard error holds nothing: a user
// base without a record ends in the trap; after the trap last night's
// bulletins are untouched and no temporary file is left behind, only the
// lock file of the pair.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "base/system/date.h"
#include "run/command_tail.h"
#include "run/run_sequence.h"
#include "run/section_table.h"
#include "support/bulletin_bytes.h"
#include "support/recording_console.h"

namespace {

namespace fs = std::filesystem;

const std::string lastNightsAnsi = "last night's ANSI bulletin\r\n";
const std::string lastNightsPlain = "last night's plain bulletin\r\n";

void writeFile(const std::string& path, const void* bytes, std::size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || std::fwrite(bytes, 1, size, file) != size || std::fclose(file) != 0) std::abort();
}

void writeFile(const std::string& path, const std::string& bytes) { writeFile(path, bytes.data(), bytes.size()); }

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

std::vector<std::string> namesIn(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void check(bool condition, const char* what, const std::string& detail = "") {
  if (condition) return;
  std::fprintf(stderr, "%s %s\n", what, detail.c_str());
  std::abort();
}

std::string boardPath;

void leaveBoard() {
  std::error_code ignored;
  fs::remove_all(boardPath, ignored);
}

// A board of its own in a temporary directory, the current one from the
// first input on: the configuration, the data and the bulletin directory.
// libFuzzer is told its corpus by absolute paths, since this moves away. The
// board lies in memory where there is a tmpfs: every good run forces its
// bulletins to the disk, which on a real disk would take most of the time.
void enterBoard() {
  for (const char* base : {"/dev/shm", "/tmp"}) {
    std::string pattern = std::string(base) + "/talvenmark-fuzz-run-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) continue;
    boardPath = pattern;
    break;
  }
  if (boardPath.empty() || chdir(boardPath.c_str()) != 0) std::abort();
  std::atexit(leaveBoard);
  fs::create_directory("data");
  fs::create_directory("text");
  writeFile("quendril.key", "1\r\n2\r\n3\r\n4\r\ndata\r\ntext/STATS\r\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool entered = (enterBoard(), true);
  (void)entered;
  using talvenmark::support::strayControlInBulletin;
  using talvenmark::support::strayControlInText;

  writeFile("data/USER.DAT", data, size);
  writeFile("text/STATS.ANS", lastNightsAnsi);
  writeFile("text/STATS.ASC", lastNightsPlain);
  fs::remove("scores.fmt");

  talvenmark::RecordingConsole console;
  std::ostringstream diagnostics;
  const talvenmark::CommandTail tail = talvenmark::tailOfEverySection();
  int status = talvenmark::runSequence(tail, console, talvenmark::Date{2026, 12, 22}, diagnostics);

  check(status == 0 || status == 1, "exit status", std::to_string(status));
  // The pair, and the lock file that the first run to replace it made.
  std::vector<std::string> bulletins = namesIn("text");
  std::erase(bulletins, ".STATS.lock");
  check(bulletins == std::vector<std::string>{"STATS.ANS", "STATS.ASC"}, "a stray file in text/");
  for (const std::string& name : namesIn(".")) check(!name.starts_with("."), "a temporary file left:", name);
  for (const std::string& line : console.lineTexts()) {
    check(strayControlInText(line).empty(), "console:", strayControlInText(line));
  }
  if (status == 0) {
    // A good run had records to show, and says nothing.
    check(size > 0 && data[0] != 0x1A, "a normal end on a user base of no record");
    check(diagnostics.str().empty(), "a diagnostic after a normal end:", diagnostics.str());
    std::string ansi = readFile("text/STATS.ANS");
    std::string plain = readFile("text/STATS.ASC");
    check(strayControlInBulletin(ansi, true).empty(), "STATS.ANS:", strayControlInBulletin(ansi, true));
    check(strayControlInBulletin(plain, false).empty(), "STATS.ASC:", strayControlInBulletin(plain, false));
  } else {
    std::string diagnostic = diagnostics.str();
    check(diagnostic.starts_with("talvenmark-stats: ") && diagnostic.find('\n') == diagnostic.size() - 1,
          "diagnostic:", diagnostic);
    check(readFile("text/STATS.ANS") == lastNightsAnsi, "STATS.ANS changed by a failed run");
    check(readFile("text/STATS.ASC") == lastNightsPlain, "STATS.ASC changed by a failed run");
  }
  if (fs::exists("scores.fmt")) {
    std::string scores = readFile("scores.fmt");
    check(strayControlInBulletin(scores, false).empty(), "scores.fmt:", strayControlInBulletin(scores, false));
  }
  return 0;
}
