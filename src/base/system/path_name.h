#pragma once

#include <string>
#include <string_view>

namespace talvenmark {

// A path parted where its last name begins: the directory, spelt with its
// last separator as Directory takes it ("text/" of "text/STATS", "" of
// "STATS"), and the name after it ("" of "text/"). On POSIX the separator is
// "/"; on Windows "\" and "/" are, and so is the ":" of a drive (C:STATS
// names STATS in the current directory of drive C).
struct PathParts {
  std::string directory;
  std::string name;
};

PathParts splitPath(std::string_view path);

}  // namespace talvenmark
