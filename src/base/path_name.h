#pragma once

#include <cstddef>
#include <string_view>

namespace talvenmark {

// Where the last name of `path` begins: past its last directory separator,
// or 0 where it has none. On POSIX the separator is "/"; on Windows "\" and
// "/" are, and so is the ":" of a drive (C:STATS names STATS in the current
// directory of drive C).
std::size_t nameStart(std::string_view path);

}  // namespace talvenmark
