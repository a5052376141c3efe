/*
 * Turns a command tail and a bulletin base into warning texts that carry neither prefix nor line
 * end; warningLine adds the one, writeWarnings the other, with one flush after the last line.
 * Words and paths pass through shownPathOnStandardError before they enter a text. What counts as
 * known is asked of standaloneOptionOf and selectsAnySection, so a new row of the section table is
 * accepted here without a change.
 */
#include "run/run_warnings.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "base/shown_path.h"
#include "base/system/directory.h"
#include "run/command_tail.h"
#include "run/section_table.h"
#include "run/standalone_option.h"

namespace talvenmark {

namespace {

// `extension` must be given in capitals, as only the characters of `base` are folded: "stats.asc"
// matches ".ASC". The size test keeps the iterator from going before the start of a short base.
bool endsInExtension(std::string_view base, std::string_view extension) {
  if (base.size() < extension.size()) return false;
  return std::equal(extension.begin(), extension.end(), base.end() - extension.size(), [](char wanted, char c) {
    return wanted == (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  });
}

}  // namespace

std::vector<std::string> commandLineWarnings(const CommandTail& tail) {
  std::vector<std::string> warnings;
  for (const std::string& word : tail.words()) {
    if (!word.starts_with('-') && !word.starts_with('/')) continue;
    // A selector ends in a blank that the word has lost, so one is put back: "/1/2" becomes "/1/2
    // ", which holds "/2 ".
    if (standaloneOptionOf(word) != StandaloneOption::none || selectsAnySection(CommandTail(word + ' '))) continue;
    const std::string shown = "\"" + shownPathOnStandardError(word) + "\" on the command line";
    warnings.push_back(word.starts_with('/') ? shown + " is no switch: ignored (the switches are " + switchRange() + ")"
                                             : shown + " is no option: ignored (the options are " +
                                                   std::string(standaloneOptionNames) + ")");
  }
  if (!tail.empty() && !selectsAnySection(tail)) {
    warnings.push_back("no section switch (" + switchRange() +
                       ") on the command line: the bulletins hold only their header");
  }
  return warnings;
}

std::optional<std::string> bulletinBaseWarning(const std::string& bulletinBase) {
  const std::string shown = shownPathOnStandardError(bulletinBase);
  const std::string name = splitPath(bulletinBase).name;
  std::error_code unknown;
  std::string what;
  if (bulletinBase.ends_with(' ')) {
    what = "ends in a blank";
  } else if (bulletinBase.ends_with('\t')) {
    what = "ends in a tab";
  } else if (endsInExtension(bulletinBase, ".ANS") || endsInExtension(bulletinBase, ".ASC")) {
    what = "ends in " + bulletinBase.substr(bulletinBase.size() - 4);
  } else if (bulletinBase.empty()) {
    // This has to come before the test of the name: with an empty base, size() - 1 would wrap
    // round and substr would throw.
    what = "is empty";
  } else if (name.empty()) {
    what = "ends in " + shownPathOnStandardError(bulletinBase.substr(bulletinBase.size() - 1));
  } else if (name == "." || name == ".." || std::filesystem::is_directory(bulletinBase, unknown)) {
    what = "names the directory \"" + shown + "\"";
  } else {
    return std::nullopt;
  }
  return "line 6 of quendril.key " + what + ": the bulletins are \"" + shown + ".ANS\" and \"" + shown + ".ASC\"";
}

std::string warningLine(std::string_view warning) { return "talvenmark-stats: warning: " + std::string(warning); }

void writeWarnings(std::ostream& diagnostics, const std::vector<std::string>& warnings) {
  for (const std::string& warning : warnings) diagnostics << warningLine(warning) << '\n';
  diagnostics.flush();
}

}  // namespace talvenmark
