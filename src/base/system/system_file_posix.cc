/*
 * Supplies the close-on-exec open flag and syncs through fsync.
 */
#include "base/system/system_file.h"

namespace talvenmark {

const int systemFileFlags = O_CLOEXEC;

int syncToDisk(int fd) { return ::fsync(fd); }

}  // namespace talvenmark
