#include "base/system/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

#if __has_include(<linux/fs.h>)
#include <linux/fs.h>
#endif

#include "base/failure.h"
#include "base/patience.h"

namespace talvenmark {

struct DirectoryLock::Held {
  explicit Held(Descriptor locked) : fd(std::move(locked)) {}
  Descriptor fd;
};

DirectoryLock::DirectoryLock() = default;
DirectoryLock::~DirectoryLock() = default;
DirectoryLock::DirectoryLock(DirectoryLock&&) noexcept = default;
DirectoryLock& DirectoryLock::operator=(DirectoryLock&&) noexcept = default;

namespace {

// A descriptor that names the directory without reading it: a directory
// the process may write but not read is still one to work in.
#ifdef O_PATH
constexpr int directoryFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int directoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// The directory open to be read, as its entries and a lock on it need: the
// descriptor that only names it will not do.
Descriptor openToRead(int directory) {
  return Descriptor(::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

Entry entryOf(const struct stat& status) {
  Entry entry;
  entry.kind = S_ISREG(status.st_mode)   ? EntryKind::file
               : S_ISLNK(status.st_mode) ? EntryKind::link
               : S_ISDIR(status.st_mode) ? EntryKind::directory
                                         : EntryKind::other;
  entry.modified = status.st_mtime;
  entry.size = static_cast<unsigned long long>(status.st_size);
  entry.links = static_cast<unsigned>(status.st_nlink);
  entry.owner = status.st_uid;
  entry.group = status.st_gid;
  entry.mode = status.st_mode & 07777;
  return entry;
}

// The letters mkstemp() makes its unique names of.
constexpr char uniqueLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t uniqueLength = 6;

void makeUnique(std::string& pattern) {
  unsigned char random[uniqueLength];
  if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
    // Without the system's random bytes the clock and the process still
    // tell runs apart; O_EXCL keeps the name unique whatever they give.
    unsigned long mixed = static_cast<unsigned long>(std::time(nullptr)) * 2654435761UL ^ ::getpid();
    for (unsigned char& byte : random) byte = static_cast<unsigned char>(mixed >>= 5);
  }
  for (std::size_t i = 0; i < uniqueLength; ++i) {
    pattern[pattern.size() - uniqueLength + i] = uniqueLetters[random[i] % (sizeof uniqueLetters - 1)];
  }
}

// Whether the open file `fd` is marked immutable or append-only (chattr +i,
// +a), which lets none of its names go, nor, for a directory, any name in
// it. False where the system cannot tell.
bool markedToStay(int fd) {
#ifdef FS_IOC_GETFLAGS
  int flags = 0;
  return fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
#else
  (void)fd;
  return false;
#endif
}

// One try at an exclusive lock on `fd`: 1 had, 0 held by another, -1 where
// the file system has no lock of that kind (errno set). A lock file is
// locked with flock(), or where the file system refuses that, with a lock
// of the other kind on the whole file, which takes a descriptor open for
// writing.
int tryToLock(int fd, bool& recordLock) {
  if (!recordLock) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 1;
    if (errno == EWOULDBLOCK || errno == EINTR) return 0;
    recordLock = true;
  }
  struct flock whole;
  std::memset(&whole, 0, sizeof whole);
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
#ifdef F_OFD_SETLK
  constexpr int command = F_OFD_SETLK;
#else
  constexpr int command = F_SETLK;
#endif
  if (::fcntl(fd, command, &whole) == 0) return 1;
  if (errno == EAGAIN || errno == EACCES || errno == EINTR) return 0;
  return -1;
}

// Tries for a lock on `fd` until `patience` is over.
int waitToLock(int fd, std::chrono::milliseconds patience) {
  bool recordLock = false;
  return tryWithPatience(patience, [fd, &recordLock] { return tryToLock(fd, recordLock); });
}

}  // namespace

Directory::Directory(std::string path) : path_(std::move(path)) {
  fd_ = Descriptor(::open(path_.empty() ? "." : path_.c_str(), directoryFlags));
  if (!fd_.valid()) refused();
}

Directory::~Directory() = default;

bool Directory::opened() const { return fd_.valid(); }

bool Directory::refused() const {
  lastError_ = static_cast<unsigned long>(errno);
  return false;
}

void Directory::fail(std::string action, std::string path) const {
  errno = static_cast<int>(lastError_);
  failFromErrno(std::move(action), std::move(path));
}

bool Directory::foundNothing() const { return lastError_ == ENOENT; }

bool Directory::writable() const { return ::faccessat(fd_.get(), ".", W_OK | X_OK, AT_EACCESS) == 0 || refused(); }

bool Directory::mayReplace(const std::string& name, const Entry& found) const {
  struct stat directory;
  if (::fstat(fd_.get(), &directory) != 0) return refused();
  const unsigned user = runner();
  const bool sticky = (directory.st_mode & S_ISVTX) != 0;
  bool stays = markedToStay(openToRead(fd_.get()).get());
  if (!stays && found.kind != EntryKind::none) {
    stays = sticky && user != 0 && user != directory.st_uid && user != found.owner;
  }
  if (!stays && found.kind == EntryKind::file) {
    const Descriptor file(::openat(fd_.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    stays = markedToStay(file.get());
  }
  if (!stays) return true;
  errno = EPERM;
  return refused();
}

bool Directory::mayWrite(const std::string& name) const {
  return ::faccessat(fd_.get(), name.c_str(), W_OK, AT_EACCESS) == 0 || refused();
}

unsigned Directory::runner() { return ::geteuid(); }

bool Directory::entry(const std::string& name, Entry& found) const {
  struct stat status;
  if (::fstatat(fd_.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
    found = entryOf(status);
    return true;
  }
  found = Entry();
  return errno == ENOENT || refused();
}

bool Directory::names(std::vector<std::string>& found) const {
  Descriptor readable = openToRead(fd_.get());
  DIR* stream = readable.valid() ? ::fdopendir(readable.get()) : nullptr;
  if (stream == nullptr) return refused();
  readable.release();
  errno = 0;
  while (const dirent* entry = ::readdir(stream)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") found.push_back(name);
  }
  const int error = errno;
  ::closedir(stream);
  errno = error;
  return error == 0 || refused();
}

Descriptor Directory::create(const std::string& name) const {
  Descriptor fd(::openat(fd_.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.valid()) refused();
  return fd;
}

Descriptor Directory::createUnique(std::string& pattern) const {
  // As many tries as mkstemp() gives itself, in a directory that others
  // may fill with names.
  for (int attempt = 0; attempt < 62 * 62 * 62; ++attempt) {
    makeUnique(pattern);
    Descriptor fd = create(pattern);
    if (fd.valid() || errno != EEXIST) return fd;
  }
  return Descriptor();
}

Descriptor Directory::openFile(const std::string& name, Entry& found) const {
  if (!entry(name, found) || found.kind != EntryKind::file) return Descriptor();
  // Not through a link, and not waiting: should the name have become a pipe
  // since it was looked at, its open must not hang.
  Descriptor fd(::openat(fd_.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat status;
  if (!fd.valid() || ::fstat(fd.get(), &status) != 0) {
    refused();
    return Descriptor();
  }
  found = entryOf(status);
  return found.kind == EntryKind::file ? std::move(fd) : Descriptor();
}

Descriptor Directory::openToOverwrite(const std::string& name, Entry& found) const {
  Descriptor fd(::openat(fd_.get(), name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat status;
  if (!fd.valid() || ::fstat(fd.get(), &status) != 0) {
    refused();
    const unsigned long reason = lastError_;
    entry(name, found);
    lastError_ = reason;
    return Descriptor();
  }
  found = entryOf(status);
  return found.kind == EntryKind::file && found.links == 1 ? std::move(fd) : Descriptor();
}

bool Directory::giveAttributes(int fd, const Entry& of) const {
  if (::fchown(fd, of.owner, of.group) != 0) {
    if (errno != EPERM) return refused();
    if (::fchown(fd, static_cast<uid_t>(-1), of.group) != 0 && errno != EPERM) return refused();
  }
  return ::fchmod(fd, of.mode & 0777) == 0 || refused();
}

bool Directory::giveMode(int fd, unsigned mode) const { return ::fchmod(fd, mode & 0777) == 0 || refused(); }

unsigned Directory::newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool Directory::rename(const std::string& from, const std::string& to) const {
  return ::renameat(fd_.get(), from.c_str(), fd_.get(), to.c_str()) == 0 || refused();
}

bool Directory::exchange(const std::string& first, const std::string& second) const {
#ifdef RENAME_EXCHANGE
  return ::renameat2(fd_.get(), first.c_str(), fd_.get(), second.c_str(), RENAME_EXCHANGE) == 0 || refused();
#else
  errno = ENOSYS;
  return refused();
#endif
}

bool Directory::link(const std::string& from, const std::string& to) const {
  return ::linkat(fd_.get(), from.c_str(), fd_.get(), to.c_str(), 0) == 0 || refused();
}

bool Directory::copyLink(const std::string& from, const std::string& to) const {
  std::string text;
  return linkText(from, text) && (::symlinkat(text.c_str(), fd_.get(), to.c_str()) == 0 || refused());
}

bool Directory::linkText(const std::string& name, std::string& held) const {
  char text[PATH_MAX];
  const ssize_t length = ::readlinkat(fd_.get(), name.c_str(), text, sizeof text);
  if (length < 0) return refused();
  if (length == static_cast<ssize_t>(sizeof text)) {
    errno = ENAMETOOLONG;
    return refused();
  }
  held.assign(text, static_cast<std::size_t>(length));
  return true;
}

bool Directory::remove(const std::string& name) const {
  return ::unlinkat(fd_.get(), name.c_str(), 0) == 0 || refused();
}

DirectoryLock Directory::lock(const std::string& name, const Entry* owners, unsigned mode,
                              std::chrono::milliseconds patience) const {
  DirectoryLock lock;
  auto refuse = [&lock](std::string reason) {
    lock.state_ = DirectoryLock::State::refused;
    lock.refusal_ = std::move(reason);
  };
  Entry standing;
  if (!entry(name, standing)) {
    refuse(std::strerror(errno));
    return lock;
  }
  if (standing.kind != EntryKind::none && standing.kind != EntryKind::file) {
    refuse("not a regular file");
    return lock;
  }
  Descriptor fd;
  bool made = false;
  int makingError = 0;
  if (standing.kind == EntryKind::none) {
    if (owners == nullptr) {
      lock.state_ = DirectoryLock::State::missing;
      return lock;
    }
    fd = Descriptor(::openat(fd_.get(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    made = fd.valid();
    makingError = errno;
  }
  // Not waiting to open, and not through a link: a pipe or a link that took
  // the name since it was looked at is refused below.
  if (!fd.valid()) fd = Descriptor(::openat(fd_.get(), name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) {
    // Where it could not be made, why not; a name that became a link since
    // it was looked at is no regular file.
    const int error = errno == ENOENT && makingError != 0 && makingError != EEXIST ? makingError : errno;
    refuse(error == ELOOP ? "not a regular file" : std::strerror(error));
    return lock;
  }
  struct stat status;
  if (::fstat(fd.get(), &status) != 0) {
    refuse(std::strerror(errno));
    return lock;
  }
  if (!S_ISREG(status.st_mode)) {
    refuse("not a regular file");
    return lock;
  }
  // As far as the process may; a lock file it cannot give away locks all
  // the same. One that others may open, any account could hold for as long
  // as it likes: it is closed to them, unless it has a second name, which
  // may be any file's.
  const bool mayChangeMode = runner() == 0 || runner() == status.st_uid;
  if (made && owners->kind == EntryKind::file) {
    Entry given = *owners;
    given.mode = mode;
    giveAttributes(fd.get(), given);
  } else if (made) {
    giveMode(fd.get(), mode);
  } else if (owners != nullptr && (status.st_mode & 07) != 0 && status.st_nlink == 1 && mayChangeMode) {
    giveMode(fd.get(), status.st_mode & 0770);
  }
  const int got = waitToLock(fd.get(), patience);
  if (got < 0) {
    refuse(std::strerror(errno));
    return lock;
  }
  lock.state_ = got > 0 ? DirectoryLock::State::held : DirectoryLock::State::busy;
  if (got > 0) lock.held_ = std::make_unique<DirectoryLock::Held>(std::move(fd));
  return lock;
}

int Directory::descriptor() const { return fd_.get(); }

std::string Directory::spelling(const std::string& name) const { return name; }

void removeEntryAtOnce(int directory, const char* spelling) { ::unlinkat(directory, spelling, 0); }

PathParts splitPath(std::string_view path) {
  const std::size_t start = path.find_last_of('/') + 1;  // 0 where there is none
  return {std::string(path.substr(0, start)), std::string(path.substr(start))};
}

}  // namespace talvenmark
