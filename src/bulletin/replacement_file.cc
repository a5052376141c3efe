#include "bulletin/replacement_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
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

// Where the last name of `path` begins.
std::size_t nameStart(const std::string& path) {
  std::size_t slash = path.find_last_of(directorySeparators);
  return slash == std::string::npos ? 0 : slash + 1;
}

// A hidden name in the target's own directory, so the rename stays on one
// file system and the host, listing its bulletins, does not see it.
std::string temporaryPattern(const std::string& place) {
  return place.substr(0, nameStart(place)) + "." + place.substr(nameStart(place)) + ".XXXXXX";
}

// What became of the file a replacement takes the place of.
enum class Previous { kept, absent, notKept };

#ifdef _WIN32

// Symbolic links are rare on the file systems of Windows boards; the name
// itself is replaced.
std::string placeOf(const std::string& target) { return target; }

// Windows has no file modes or owners to keep: the new file gets the
// permissions of its directory, as a plainly created bulletin would.
bool giveAttributesOfTarget(int, const std::string&) { return true; }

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

// How many links a chain may hold before it counts as a loop, as the
// system counts them.
constexpr int linkHopLimit = 40;

// The file that writing through `target` reaches: `target` itself, or the
// end of its chain of symbolic links, which need not exist yet.
std::string placeOf(const std::string& target) {
  std::string place = target;
  for (int hops = 0;; ++hops) {
    struct stat status;
    if (::lstat(place.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return place;
    char link[PATH_MAX];
    ssize_t length = hops == linkHopLimit ? -1 : ::readlink(place.c_str(), link, sizeof link);
    if (hops == linkHopLimit) errno = ELOOP;
    if (length == static_cast<ssize_t>(sizeof link)) errno = ENAMETOOLONG;
    if (length < 0 || length == static_cast<ssize_t>(sizeof link)) failFromErrno("cannot create", target);
    std::string to(link, static_cast<std::size_t>(length));
    place = to.starts_with("/") ? to : place.substr(0, nameStart(place)) + to;
  }
}

// Only root may give a file away; anyone may give it a group of their own.
// What the process may not do, the file does without: it stays the
// runner's, as any file the runner creates.
bool giveOwnerOf(int fd, const struct stat& old) {
  if (::fchown(fd, old.st_uid, old.st_gid) == 0) return true;
  if (errno != EPERM) return false;
  return ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0 || errno == EPERM;
}

// The permission bits only: a bulletin is no program, and a setuid, setgid
// or sticky bit that somebody set on the old one has no business on a file
// that root may have written.
bool giveAttributesOf(int fd, const struct stat& old) {
  return giveOwnerOf(fd, old) && ::fchmod(fd, old.st_mode & 0777) == 0;
}

// Those of the file it replaces, or the mode a plainly created file would
// get, so the host can still read the bulletins it could read before.
bool giveAttributesOfTarget(int fd, const std::string& place) {
  struct stat old;
  if (::stat(place.c_str(), &old) == 0) return giveAttributesOf(fd, old);
  mode_t mask = ::umask(0);
  ::umask(mask);
  return ::fchmod(fd, 0666 & ~mask) == 0;
}

bool moveOver(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

[[noreturn]] void failToReplace(const std::string& target) { failFromErrno("cannot replace", target); }

Previous keepPrevious(const std::string& target, const std::string& previous) {
  if (::link(target.c_str(), previous.c_str()) == 0) return Previous::kept;
  return errno == ENOENT ? Previous::absent : Previous::notKept;
}

#endif

}  // namespace

ReplacementFile::ReplacementFile(std::string target) : target_(std::move(target)) {
  place_ = placeOf(target_);
  temporary_ = temporaryPattern(place_);
  int fd = createUniqueFile(temporary_);
  if (fd < 0) failFromErrno("cannot create", target_);
  if (!giveAttributesOfTarget(fd, place_)) {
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
  if (keptPrevious_) ::unlink(previous_.c_str());
}

void ReplacementFile::close() { file_->close(/*forceToDisk=*/true); }

void ReplacementFile::rename() {
  // A link, not a copy or a move: the target stays in place for the host to
  // read until the rename swaps it. Where there is no target, or the file
  // system has no links, there is nothing to keep. A link kept for a rename
  // that fails goes with the object.
  previous_ = temporary_ + "~";
  Previous previous = keepPrevious(place_, previous_);
  keptPrevious_ = previous == Previous::kept;
  targetWasAbsent_ = previous == Previous::absent;
  if (!moveOver(temporary_, place_)) failToReplace(target_);
  renamed_ = true;
}

void ReplacementFile::undo() {
  if (!renamed_) return;
  if (keptPrevious_) {
    if (moveOver(previous_, place_)) keptPrevious_ = false;
  } else if (targetWasAbsent_) {
    ::unlink(place_.c_str());
  }
}

}  // namespace talvenmark
