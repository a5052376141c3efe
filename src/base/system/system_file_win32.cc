/*
 * Supplies the binary, non-inherited open flags and syncs through _commit.
 */
#include "base/system/system_file.h"

namespace talvenmark {

const int systemFileFlags = O_BINARY | O_NOINHERIT;

int syncToDisk(int fd) { return ::_commit(fd); }

}  // namespace talvenmark
