/*
 * Accepts an option only as the sole word after the program name, compared exactly and with case,
 * so "-H" gives none.
 */
#include "run/standalone_option.h"

namespace talvenmark {

StandaloneOption standaloneOption(int argc, const char* const* argv) {
  // argc counts the program name too.
  if (argc != 2) return StandaloneOption::none;
  const std::string_view word = argv[1];
  if (word == "--help" || word == "-h" || word == "-?" || word == "/?") return StandaloneOption::help;
  if (word == "--version") return StandaloneOption::version;
  if (word == "--check") return StandaloneOption::check;
  return StandaloneOption::none;
}

std::string_view versionLine() { return "talvenmark-stats " TALVENMARK_VERSION; }

}  // namespace talvenmark
