#pragma once

// The few calls on file descriptors that are spelt differently on Windows,
// so that the line reader and the output files read the same on both.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace talvenmark {

#ifdef _WIN32

// Binary, because the program writes its own CR LF and reads Ctrl-Z itself:
// a C runtime in text mode would add a CR before every LF and stop reading
// at the first Ctrl-Z.
inline constexpr int systemFileFlags = O_BINARY | O_NOINHERIT;

inline int syncToDisk(int fd) { return ::_commit(fd); }

// mingw's mkstemp opens its file in binary mode; Windows knows no O_CLOEXEC.
inline int createUniqueFile(std::string& pattern) { return ::mkstemp(pattern.data()); }

#else

inline constexpr int systemFileFlags = O_CLOEXEC;

inline int syncToDisk(int fd) { return ::fsync(fd); }

inline int createUniqueFile(std::string& pattern) { return ::mkostemp(pattern.data(), O_CLOEXEC); }

#endif

}  // namespace talvenmark
