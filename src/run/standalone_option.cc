/*
 * Recognises the option words and applies that one test, standaloneOptionOf, to a whole tail in
 * three ways: to find the word that acts, to report the ones after it, and to tell whether
 * anything else stands there. A spelling added to it therefore reaches all three.
 */
#include "run/standalone_option.h"

#include <algorithm>

#include "base/shown_path.h"
#include "run/command_tail.h"

namespace talvenmark {

StandaloneOption standaloneOptionOf(std::string_view word) {
  if (word == "--help" || word == "-h" || word == "-?" || word == "/?") return StandaloneOption::help;
  if (word == "--version") return StandaloneOption::version;
  if (word == "--check") return StandaloneOption::check;
  return StandaloneOption::none;
}

StandaloneOption standaloneOption(const CommandTail& tail) {
  for (const std::string& word : tail.words()) {
    if (const StandaloneOption option = standaloneOptionOf(word); option != StandaloneOption::none) return option;
  }
  return StandaloneOption::none;
}

// A repeat is reported as well: "--help --help" gives one line, in which --help is both the
// ignored word and the first.
std::vector<std::string> ignoredOptionWarnings(const CommandTail& tail) {
  std::vector<std::string> warnings;
  const std::string* first = nullptr;
  for (const std::string& word : tail.words()) {
    if (standaloneOptionOf(word) == StandaloneOption::none) continue;
    if (first == nullptr) {
      first = &word;
    } else {
      warnings.push_back(shownPathOnStandardError(word) + " ignored: " + shownPathOnStandardError(*first) +
                         " came first, and only one of " + std::string(standaloneOptionNames) + " acts");
    }
  }
  return warnings;
}

// Empty and all-blank words count as nothing, and a tail without words gives true.
bool holdsOnlyStandaloneOptions(const CommandTail& tail) {
  return std::all_of(tail.words().begin(), tail.words().end(), [](const std::string& word) {
    return standaloneOptionOf(word) != StandaloneOption::none || word.find_first_not_of(' ') == std::string::npos;
  });
}

// Both macros must expand to string literals, as they are joined to their neighbours at compile
// time.
std::string versionText() {
  return "talvenmark-stats " TALVENMARK_VERSION "\n" TALVENMARK_COPYRIGHT
         "\n"
         "MIT licence: anyone may use, copy, change and pass it on, with this notice.\n"
         "It comes with no warranty.\n";
}

}  // namespace talvenmark
