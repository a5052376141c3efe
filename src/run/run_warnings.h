#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvenmark {

class CommandTail;

// A run that carries out what its sysop surely did not mean runs as
// specified, exits 0 and prints what it always printed, and says so on
// standard error, which cron mails: a line "talvenmark-stats: warning:
// <text>" each. These are the texts, in the order they are written.

// What the command line says that a run does not do: a word that looks
// like an option or a switch ("--chek", "-x", "/0") but is none and
// selects nothing, which the run ignores, and a tail that is not empty and
// selects no section, whose bulletins hold their header alone.
std::vector<std::string> commandLineWarnings(const CommandTail& tail);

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
