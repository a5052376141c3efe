#pragma once

#include <string_view>

namespace talvenmark {

// The words anyone types at an unknown command: --help, its short forms -h
// and -?, the PC's own /?, and --version; and --check, which tries the
// set-up without a run. A sysop trying them in the board directory must not
// get a real run: "--help" as a command tail has no selector, so it would
// replace the live bulletins with header-only ones. They count only as the
// whole command line; with anything beside them ("--help /1") the words are
// an ordinary command tail, as ever.
enum class StandaloneOption { none, help, version, check };

StandaloneOption standaloneOption(int argc, const char* const* argv);

// What --version prints: the program's name and version.
std::string_view versionLine();

}  // namespace talvenmark
