#include "bulletin/replacement_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "run/failure.h"
#include "run/system_file.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace talvenmark {

namespace {

#ifdef _WIN32
// A bulletin base such as C:\BBS\TEXT\STATS, or C:STATS for the current
// directory of drive C, names its directory in the DOS way.
constexpr const char* directorySeparators = "/\\:";
#else
constexpr const char* directorySeparators = "/";
#endif

// A hidden name in the target's own directory, so the rename stays on one
// file system and the host, listing its bulletins, does not see it.
std::string temporaryPattern(const std::string& target) {
  std::size_t slash = target.find_last_of(directorySeparators);
  std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  return target.substr(0, nameStart) + "." + target.substr(nameStart) + ".XXXXXX";
}

#ifdef _WIN32

// Windows has no file modes to keep: the new file gets the permissions of
// its directory, as a plainly created bulletin would.
bool giveModeOfTarget(int, const std::string&) { return true; }

// std::rename does not replace an existing file on Windows. Write-through, so
// that the new bulletin is on the disk under its name when this returns.
void moveOver(const std::string& temporary, const std::string& target) {
  if (!MoveFileExA(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    failFromLastError("cannot replace", target);
  }
}

#else

// The mode a plainly created file would get, or that of the file it replaces,
// so the host can still read the bulletins it could read before.
mode_t modeFor(const std::string& target) {
  struct stat existing;
  if (::stat(target.c_str(), &existing) == 0) return existing.st_mode & 07777;
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool giveModeOfTarget(int fd, const std::string& target) { return ::fchmod(fd, modeFor(target)) == 0; }

void moveOver(const std::string& temporary, const std::string& target) {
  if (std::rename(temporary.c_str(), target.c_str()) != 0) failFromErrno("cannot replace", target);
}

#endif

}  // namespace

ReplacementFile::ReplacementFile(std::string target)
    : target_(std::move(target)), temporary_(temporaryPattern(target_)) {
  int fd = createUniqueFile(temporary_);
  if (fd < 0) failFromErrno("cannot create", target_);
  if (!giveModeOfTarget(fd, target_)) {
    int error = errno;
    ::close(fd);
    ::unlink(temporary_.c_str());
    errno = error;
    failFromErrno("cannot create", target_);
  }
  // Failures name the bulletin, not its temporary name.
  file_.emplace(target_, fd);
}

ReplacementFile::~ReplacementFile() {
  file_.reset();
  if (!renamed_) ::unlink(temporary_.c_str());
}

void ReplacementFile::close() { file_->close(/*forceToDisk=*/true); }

void ReplacementFile::rename() {
  moveOver(temporary_, target_);
  renamed_ = true;
}

}  // namespace talvenmark
