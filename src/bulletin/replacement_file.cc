#include "bulletin/replacement_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "base/failure.h"
#include "base/system_file.h"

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

// What became of the file a replacement takes the place of.
enum class Previous { kept, absent, notKept };

#ifdef _WIN32

// Windows has no file modes to keep: the new file gets the permissions of
// its directory, as a plainly created bulletin would.
bool giveModeOfTarget(int, const std::string&) { return true; }

// std::rename does not replace an existing file on Windows. Write-through, so
// that the new bulletin is on the disk under its name when this returns.
bool moveOver(const std::string& from, const std::string& to) {
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

[[noreturn]] void failToReplace(const std::string& target) { failFromLastError("cannot replace", target); }

// NTFS has hard links too; FAT, where many boards live, has not.
Previous keepPrevious(const std::string& target, const std::string& previous) {
  if (CreateHardLinkA(previous.c_str(), target.c_str(), nullptr)) return Previous::kept;
  DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Previous::absent : Previous::notKept;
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

bool moveOver(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

[[noreturn]] void failToReplace(const std::string& target) { failFromErrno("cannot replace", target); }

Previous keepPrevious(const std::string& target, const std::string& previous) {
  if (::link(target.c_str(), previous.c_str()) == 0) return Previous::kept;
  return errno == ENOENT ? Previous::absent : Previous::notKept;
}

#endif

}  // namespace

ReplacementFile::ReplacementFile(std::string target)
    : target_(std::move(target)), temporary_(temporaryPattern(target_)) {
  int fd = listedTemporary_.createListed(temporary_);
  if (fd < 0) failFromErrno("cannot create", target_);
  if (!giveModeOfTarget(fd, target_)) {
    int error = errno;
    ::close(fd);
    ::unlink(temporary_.c_str());
    errno = error;
    failFromErrno("cannot create", target_);
  }
  // Failures name the bulletin, not its temporary name. The destructor does
  // not run for a constructor that throws (memory for the buffer may run out).
  try {
    file_.emplace(target_, fd);
  } catch (...) {
    ::close(fd);
    ::unlink(temporary_.c_str());
    throw;
  }
}

ReplacementFile::~ReplacementFile() {
  file_.reset();
  if (!renamed_) ::unlink(temporary_.c_str());
  if (keptPrevious_) ::unlink(previous_.c_str());
}

void ReplacementFile::close() { file_->close(/*forceToDisk=*/true); }

void ReplacementFile::rename() {
  // A link, not a copy or a move: the target stays in place for the host to
  // read until the rename swaps it. Where there is no target, or the file
  // system has no links, there is nothing to keep. A link kept for a rename
  // that fails goes with the object.
  previous_ = temporary_ + "~";
  listedPrevious_.list(previous_);
  Previous previous = keepPrevious(target_, previous_);
  keptPrevious_ = previous == Previous::kept;
  targetWasAbsent_ = previous == Previous::absent;
  if (!keptPrevious_) listedPrevious_.unlist();
  if (!moveOver(temporary_, target_)) failToReplace(target_);
  renamed_ = true;
  listedTemporary_.unlist();
}

void ReplacementFile::undo() {
  if (!renamed_) return;
  if (keptPrevious_) {
    if (moveOver(previous_, target_)) keptPrevious_ = false;
  } else if (targetWasAbsent_) {
    ::unlink(target_.c_str());
  }
}

}  // namespace talvenmark
