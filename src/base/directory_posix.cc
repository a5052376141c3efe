#include "base/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "base/failure.h"
#include "base/interruption.h"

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

// An exclusive lock on `fd`, waited for. A signal that ends the run ends the
// wait; any other refusal is the caller's, with errno set.
bool waitForLock(int fd) {
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return false;
    failIfInterrupted();
  }
  return true;
}

// The same with a lock of the other kind, for a file system that refuses
// flock(); it takes a descriptor open for writing.
bool waitForRecordLock(int fd) {
  struct flock whole;
  std::memset(&whole, 0, sizeof whole);
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
#ifdef F_OFD_SETLKW
  constexpr int command = F_OFD_SETLKW;
#else
  constexpr int command = F_SETLKW;
#endif
  while (::fcntl(fd, command, &whole) != 0) {
    if (errno != EINTR) return false;
    failIfInterrupted();
  }
  return true;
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

bool Directory::refusedByLibrary() const { return refused(); }

void Directory::fail(std::string action, std::string path) const {
  errno = static_cast<int>(lastError_);
  failFromErrno(std::move(action), std::move(path));
}

bool Directory::foundNothing() const { return lastError_ == ENOENT; }

bool Directory::writable() const { return ::faccessat(fd_.get(), ".", W_OK | X_OK, AT_EACCESS) == 0 || refused(); }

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

bool Directory::giveAttributes(int fd, const Entry& of) const {
  if (::fchown(fd, of.owner, of.group) != 0) {
    if (errno != EPERM) return refused();
    if (::fchown(fd, static_cast<uid_t>(-1), of.group) != 0 && errno != EPERM) return refused();
  }
  return ::fchmod(fd, of.mode & 0777) == 0 || refused();
}

bool Directory::giveNewFileAttributes(int fd) const {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return ::fchmod(fd, 0666 & ~mask) == 0 || refused();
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

DirectoryLock Directory::lock() const {
  DirectoryLock lock;
  Descriptor readable = openToRead(fd_.get());
  if (!readable.valid() || !waitForLock(readable.get())) {
    lock.refusal_ = std::strerror(errno);
    return lock;
  }
  lock.held_ = std::make_unique<DirectoryLock::Held>(std::move(readable));
  return lock;
}

DirectoryLock Directory::lockFile(const std::string& name, bool create) const {
  DirectoryLock lock;
  // Not waiting to open: a pipe planted by that name must not hang the run.
  const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (create ? O_CREAT : 0);
  Descriptor fd(::openat(fd_.get(), name.c_str(), O_RDWR | flags, 0666));
  const bool forWriting = fd.valid();
  // Another account's lock file, which this one may read but not write,
  // still takes the first kind of lock.
  if (!fd.valid() && errno == EACCES) fd = Descriptor(::openat(fd_.get(), name.c_str(), O_RDONLY | flags, 0666));
  if (!fd.valid() || !(waitForLock(fd.get()) || (forWriting && waitForRecordLock(fd.get())))) {
    lock.refusal_ = std::strerror(errno);
    return lock;
  }
  lock.held_ = std::make_unique<DirectoryLock::Held>(std::move(fd));
  return lock;
}

int Directory::descriptor() const { return fd_.get(); }

std::string Directory::spelling(const std::string& name) const { return name; }

void removeEntryAtOnce(int directory, const char* spelling) { ::unlinkat(directory, spelling, 0); }

}  // namespace talvenmark
