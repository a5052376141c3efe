#pragma once

#include <string>

namespace talvenmark {

// What --help and its spellings print on standard output, as other Unix
// tools do: how to call the program, an example of every section, the
// switches from the section table, the options, the files it reads and
// writes, its exit status and where the manual is. Lines of fewer than 80
// characters, so that none wraps on a PC screen, each ended by "\n".
std::string helpText();

}  // namespace talvenmark
