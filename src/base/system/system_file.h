#pragma once

// The calls on file descriptors that each system spells its own way, so that
// the code that reads and writes files reads the same on both. open() and
// close() themselves, which the flags go with, come with this header.

#include <fcntl.h>
#include <unistd.h>

namespace talvenmark {

// Added to the flags of every open():
// - POSIX: O_CLOEXEC, so no program the run starts inherits the file.
// - Windows: O_BINARY | O_NOINHERIT. Binary, because the program writes its
//   own CR LF and reads Ctrl-Z itself: a C runtime in text mode would add a
//   CR before every LF and stop reading at the first Ctrl-Z.
extern const int systemFileFlags;

// Forces what was written to `fd` to the disk (fsync, Windows _commit).
// Gives: 0; -1 with errno set.
int syncToDisk(int fd);

}  // namespace talvenmark
