#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talvenmark {

class CommandTail;

// The words anyone types at an unknown command: --help, its short forms -h
// and -?, the PC's own /?, and --version; and --check, which tries the
// set-up without a run. Each acts instead of a run wherever it stands on the
// command line, so that a command line holding one never writes a file: a
// sysop trying them in the board directory must not get a real run, which
// would replace the live bulletins. Where several stand, the first acts.
enum class StandaloneOption { none, help, version, check };

// Their names as the operator is told them.
inline constexpr std::string_view standaloneOptionNames = "--check, --help and --version";

// Which of them `word` is, exactly as typed: "--HELP" is none.
StandaloneOption standaloneOptionOf(std::string_view word);

// The first of them in the tail's words.
StandaloneOption standaloneOption(const CommandTail& tail);

// The option words of the tail after its first, which do nothing; a line
// each that says so, for standard error.
std::vector<std::string> ignoredOptionWarnings(const CommandTail& tail);

// Whether the tail holds nothing but those words: --check then checks a run
// of every section.
bool holdsOnlyStandaloneOptions(const CommandTail& tail);

// What --version prints: the program's name and version, then its copyright,
// its licence and that it comes with no warranty, a line each.
std::string versionText();

}  // namespace talvenmark
