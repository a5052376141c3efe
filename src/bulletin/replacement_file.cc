#include "bulletin/replacement_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <new>

#include "base/descriptor.h"
#include "base/failure.h"
#include "base/path_name.h"
#include "base/system_file.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace talvenmark {

namespace {

// A hidden name in the target's own directory, so the rename stays on one
// file system and the host, listing its bulletins, does not see it.
std::string temporaryPattern(const std::string& place) {
  return place.substr(0, nameStart(place)) + "." + place.substr(nameStart(place)) + ".XXXXXX";
}

// The name the replaced file is kept under: the temporary's own, with "~"
// for the dot before its unique part. No longer than the temporary's, it
// fits the file system's limit of a name wherever the temporary fits; a
// bulletin base too long for both makes the temporary fail at the start of
// the run, before anything is replaced.
std::string keptName(std::string temporary) {
  temporary[temporary.size() - 7] = '~';
  return temporary;
}

bool writeAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    ssize_t wrote = ::write(fd, bytes, size);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) return false;
    bytes += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
  return true;
}

// Copies the open file `from` into `to`, to the disk.
bool copyContent(int from, int to) {
  char block[64 * 1024];
  for (;;) {
    ssize_t got = ::read(from, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    if (!writeAll(to, block, static_cast<std::size_t>(got))) return false;
  }
  return syncToDisk(to) == 0 || errno == EINVAL || errno == EROFS;
}

enum class Linked { yes, noTarget, no };

#ifdef _WIN32

// Symbolic links are rare on the file systems of Windows boards; the name
// itself is replaced.
std::string placeOf(const std::string& target) { return target; }

// Windows has no file modes or owners to keep: the new file gets the
// permissions of its directory, as a plainly created bulletin would.
bool giveAttributesOfTarget(int, const std::string&) { return true; }
bool giveAttributesOf(int, int) { return true; }

// std::rename does not replace an existing file on Windows. Write-through, so
// that the new bulletin is on the disk under its name when this returns.
bool moveOver(const std::string& from, const std::string& to) {
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

[[noreturn]] void failToReplace(const std::string& target) { failFromLastError("cannot replace", target); }

// NTFS has hard links too; FAT, where many boards live, has not.
Linked linkTo(const std::string& place, const std::string& kept) {
  if (CreateHardLinkA(kept.c_str(), place.c_str(), nullptr)) return Linked::yes;
  DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Linked::noTarget : Linked::no;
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

bool giveAttributesOf(int fd, int oldFd) {
  struct stat old;
  return ::fstat(oldFd, &old) == 0 && giveAttributesOf(fd, old);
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

// Protected hard links (the old file is another user's) and file systems
// without links refuse one.
Linked linkTo(const std::string& place, const std::string& kept) {
  if (::link(place.c_str(), kept.c_str()) == 0) return Linked::yes;
  return errno == ENOENT ? Linked::noTarget : Linked::no;
}

#endif

}  // namespace

ReplacementFile::ReplacementFile(std::string target) : target_(std::move(target)) {
  place_ = placeOf(target_);
  temporary_ = temporaryPattern(place_);
  // The temporary is created here, listed for a signal that ends the process,
  // and removed by the destructor unless rename() has put it in the place of
  // the target.
  int fd = listedTemporary_.createListed(temporary_);
  if (fd < 0) failFromErrno("cannot create", target_);
  if (!giveAttributesOfTarget(fd, place_)) {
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
  } catch (const std::bad_alloc&) {
    ::close(fd);
    ::unlink(temporary_.c_str());
    throw;
  }
}

ReplacementFile::~ReplacementFile() {
  file_.reset();
  if (!renamed_) ::unlink(temporary_.c_str());
  dropKept();
}

void ReplacementFile::close() { file_->close(/*forceToDisk=*/true); }

void ReplacementFile::keepTarget() {
  // A link, where it can be made: the target stays in place for the host to
  // read until the rename swaps it, and nothing is copied.
  kept_ = keptName(temporary_);
  listedKept_.list(kept_);
  Linked linked = linkTo(place_, kept_);
  if (linked == Linked::noTarget) targetWasAbsent_ = true;
  if (linked != Linked::no) {
    holdsKept_ = linked == Linked::yes;
    return;
  }
  // The kept copy is created here and removed by dropKept().
  Descriptor from(::open(place_.c_str(), O_RDONLY | systemFileFlags));
  if (from.get() < 0) failFromErrno("cannot replace", target_);
  Descriptor to(::open(kept_.c_str(), O_WRONLY | O_CREAT | O_EXCL | systemFileFlags, 0600));
  if (to.get() < 0) failFromErrno("cannot replace", target_);
  holdsKept_ = true;
  bool copied = giveAttributesOf(to.get(), from.get()) && copyContent(from.get(), to.get());
  copied = ::close(to.release()) == 0 && copied;
  if (!copied) {
    int error = errno;
    dropKept();
    errno = error;
    failFromErrno("cannot replace", target_);
  }
}

void ReplacementFile::rename() {
  if (!moveOver(temporary_, place_)) failToReplace(target_);
  renamed_ = true;
  listedTemporary_.unlist();
  // From here the kept file is the only copy of the old target: a process
  // that dies before the pair stands leaves it for the sysop to put back.
  listedKept_.unlist();
}

void ReplacementFile::undo() {
  if (!renamed_) return;
  if (holdsKept_) {
    if (moveOver(kept_, place_)) holdsKept_ = false;
  } else if (targetWasAbsent_) {
    ::unlink(place_.c_str());
  }
}

void ReplacementFile::dropKept() {
  if (holdsKept_) ::unlink(kept_.c_str());
  holdsKept_ = false;
}

}  // namespace talvenmark
