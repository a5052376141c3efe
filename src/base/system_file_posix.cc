/*
 * Hands each call to its POSIX counterpart, with close-on-exec set as a file opens.
 */
#include "base/system_file.h"

#include <stdlib.h>

namespace talvenmark {

const int systemFileFlags = O_CLOEXEC;

int syncToDisk(int fd) { return ::fsync(fd); }

// mkostemp writes the name over the X's in place, so the string keeps its length.
int createUniqueFile(std::string& pattern) { return ::mkostemp(pattern.data(), O_CLOEXEC); }

}  // namespace talvenmark
