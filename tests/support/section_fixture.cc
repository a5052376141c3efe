/*
 * Builds user records and runs the whole run sequence on them in a temporary directory, handing
 * back what the sections added to both bulletins.
 */
#include "support/section_fixture.h"

#include <filesystem>
#include <sstream>

#include "run/command_tail.h"
#include "run/run_sequence.h"

namespace talvenmark::support {

std::string userRecord(std::initializer_list<std::pair<int, std::string_view>> lines) {
  std::string text;
  for (int number = 1; number <= 14; ++number) {
    std::string line = "line " + std::to_string(number);
    for (const auto& [given, content] : lines) {
      // The search goes on after a match, so a number given twice takes its last content.
      if (given == number) line = content;
    }
    text += line + "\r\n";
  }
  return text;
}

// dir_ is declared before here_, so here_ leaves the directory before dir_ removes it.
SectionTest::SectionTest() : here_(dir_.path()) {
  std::filesystem::create_directory("data");
  writeFile("quendril.key", "1\r\n2\r\n3\r\n4\r\ndata\r\nSTATS\r\n");
}

Bulletins SectionTest::runSections(std::string_view tail, const std::string& userBase, Date today) {
  writeFile("data/USER.DAT", userBase);
  std::ostringstream diagnostics;
  status_ = runSequence(CommandTail(tail), console_, today, diagnostics);
  if (status_ != 0) return {};
  return {afterHeader(readFile("STATS.ANS")), afterHeader(readFile("STATS.ASC"))};
}

}  // namespace talvenmark::support
