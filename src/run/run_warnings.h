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

// A user base the walk finds at its end before a first record, as a host
// caught rewriting it may leave it: the sections run on no user at all.
std::string noUserRecordWarning(const std::string& userBasePath);

// Whether the regular file at `userBasePath` holds no record, by the walk's
// own end test. False where it cannot be read (the sections have read it
// or will fail on it) and for a pipe, which a second reader would rob of
// its lines. A Failure only for a signal that ends the run.
bool holdsNoUserRecord(const std::string& userBasePath);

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
