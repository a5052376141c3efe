#pragma once

#include <string>

namespace talvenmark {

// Whether this process could open the file `path` for writing, making it
// where it does not stand yet, as the system answers before anything is
// tried: 0 where it could, else the errno the open would fail with
// (ENOENT or ENOTDIR for a directory that is not there, EACCES, EROFS,
// ENAMETOOLONG). Nothing is made or written.
int writeAccessError(const std::string& path);

}  // namespace talvenmark
