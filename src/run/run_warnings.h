#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvenmark {

// A run that carries out what its sysop surely did not mean runs as it
// always has, exits 0 and prints what it always printed, and says so on
// standard error, which cron mails: a line "talvenmark-stats: warning:
// <text>" each. These are the texts, in the order they are written.

// A tail that is not empty and selects no section: the bulletins are made
// all the same, holding their header alone.
std::string noSectionSwitchWarning();

// Where line 6 of quendril.key ends in a blank or a tab, or in .ANS or .ASC
// (to which the run adds its own), or names no file but a directory (it is
// empty, ends in a separator, is "." or "..", or a directory stands at it):
// bulletins under names the host never shows, hidden ones or ones beside
// the directory. Nothing where it does not.
std::optional<std::string> bulletinBaseWarning(const std::string& bulletinBase);

// The line of a warning: "talvenmark-stats: warning: " and its text.
std::string warningLine(std::string_view warning);

// Writes each warning as its line.
void writeWarnings(std::ostream& diagnostics, const std::vector<std::string>& warnings);

}  // namespace talvenmark
