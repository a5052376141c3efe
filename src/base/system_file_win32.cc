#include "base/system_file.h"

#include <stdlib.h>

namespace talvenmark {

const int systemFileFlags = O_BINARY | O_NOINHERIT;

int syncToDisk(int fd) { return ::_commit(fd); }

// mingw's mkstemp opens its file in binary mode; Windows has no O_CLOEXEC.
int createUniqueFile(std::string& pattern) { return ::mkstemp(pattern.data()); }

}  // namespace talvenmark
