#pragma once

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/system/file.h"

namespace talvenmark {

// A path parted where its last name begins: the directory, spelt with its
// last separator as Directory takes it ("text/" of "text/STATS", "" of
// "STATS"), and the name after it ("" of "text/"). On POSIX the separator is
// "/"; on Windows "\" and "/" are, and so is the ":" of a drive (C:STATS
// names STATS in the current directory of drive C).
struct PathParts {
  std::string directory;
  std::string name;
};

PathParts splitPath(std::string_view path);

// What a name in a directory stands for, told by its own entry: a symbolic
// link is a link, wherever it points.
enum class EntryKind { none, file, link, directory, other };

struct Entry {
  EntryKind kind = EntryKind::none;
  std::time_t modified = 0;
  // Its size in bytes, and how many names it has.
  unsigned long long size = 0;
  unsigned links = 1;
  // Its owner, group and mode bits; Windows keeps none of them.
  unsigned owner = 0;
  unsigned group = 0;
  unsigned mode = 0;
};

// An exclusive lock on a lock file, held while the object lives.
class DirectoryLock {
 public:
  enum class State {
    held,
    // Another process held it for as long as the caller would wait.
    busy,
    // There is no lock file, and none was to be made.
    missing,
    // It cannot be had at all: refusal() says why.
    refused,
  };

  DirectoryLock();
  ~DirectoryLock();
  DirectoryLock(DirectoryLock&&) noexcept;
  DirectoryLock& operator=(DirectoryLock&&) noexcept;

  State state() const { return state_; }
  bool held() const { return state_ == State::held; }
  // Where it is refused: the system's reason, or "not a regular file".
  const std::string& refusal() const { return refusal_; }

 private:
  friend class Directory;
  struct Held;
  std::unique_ptr<Held> held_;
  State state_ = State::refused;
  std::string refusal_;
};

// A directory opened once, every later step on a name in it taken relative
// to what was opened: a directory swapped for a link while the program runs
// redirects nothing, and no step follows a link that stands at a name.
// - A step the system refuses returns false (or a Descriptor that holds
//   none); fail() then throws the Failure that gives the system's reason.
// - Windows has no descriptor of a directory: there each step takes the
//   path, and links are left as the system's calls treat them.
class Directory {
 public:
  // Opens `path`, spelt as the configuration spells it with its last
  // separator ("" for the current directory); opened() says whether it could.
  explicit Directory(std::string path);
  ~Directory();
  Directory(const Directory&) = delete;
  Directory& operator=(const Directory&) = delete;

  bool opened() const;
  // `path() + name` is the path of an entry, for the operator.
  const std::string& path() const { return path_; }

  // Throws a Failure of `action` on `path` with the reason the system gave
  // for the last step it refused.
  [[noreturn]] void fail(std::string action, std::string path) const;
  // Whether the last step refused found nothing at the name it was given.
  bool foundNothing() const;

  // Whether the process may make and remove names in it, by its effective
  // ids, as the steps themselves are judged.
  bool writable() const;
  // Whether the name `name`, standing as `found`, may give way to another
  // file, by a rename over it or its removal, as far as the system tells
  // before it is tried: in a sticky directory only its owner's, the
  // directory owner's and root's may; a file or directory marked immutable
  // or append-only lets none go. Refused as EPERM, as the step would be.
  bool mayReplace(const std::string& name, const Entry& found) const;
  // Whether the process may write the file `name`, by its effective ids.
  bool mayWrite(const std::string& name) const;
  // The effective user the process runs as; 0 on Windows, whose entries
  // have no owner either.
  static unsigned runner();
  // What stands at `name`: kind none where nothing does. False where that
  // cannot be told.
  bool entry(const std::string& name, Entry& found) const;
  // Every name in it but "." and "..". False where it may not be read.
  bool names(std::vector<std::string>& found) const;

  // A new file `name`, open for writing: never one that was there, never
  // through a link.
  Descriptor create(const std::string& name) const;
  // The same by the name `pattern` with its last six characters ("XXXXXX")
  // made unique.
  Descriptor createUnique(std::string& pattern) const;
  // `name` open for reading, only where it is a regular file; `found` says
  // what it is. A name that is anything else is not opened at all.
  Descriptor openFile(const std::string& name, Entry& found) const;
  // `name` open for writing over what it holds, not emptied, only where it
  // is a regular file of no other name: never through a link, and without
  // waiting on a pipe that took the name since it was looked at. `found`
  // says what it is; where it is anything else, nothing stays open.
  Descriptor openToOverwrite(const std::string& name, Entry& found) const;
  // Gives the file open as `fd` the owner, group and mode bits of `of`, as
  // far as the process may (only root gives a file away; anyone gives it a
  // group of their own), never a setuid, setgid or sticky bit.
  bool giveAttributes(int fd, const Entry& of) const;
  // Gives it the mode bits that a plainly created file gets.
  bool giveNewFileAttributes(int fd) const { return giveMode(fd, newFileMode()); }
  bool giveMode(int fd, unsigned mode) const;
  // The mode bits of a plainly created file: 0666 without the umask's.
  static unsigned newFileMode();

  // `from` takes the name `to`, in the place of whatever stood there.
  bool rename(const std::string& from, const std::string& to) const;
  // `first` and `second` trade names in one step. Refused where the system
  // or the file system cannot, and where either is missing.
  bool exchange(const std::string& first, const std::string& second) const;
  // A second name `to` for the entry `from`; a link gets a second link.
  bool link(const std::string& from, const std::string& to) const;
  // A new link `to` that holds what the link `from` holds.
  bool copyLink(const std::string& from, const std::string& to) const;
  // What the link `name` holds: the path it points to, as it was made.
  bool linkText(const std::string& name, std::string& held) const;
  bool remove(const std::string& name) const;

  // An exclusive lock on the file `name` in it, waited for at most
  // `patience`. The file is opened to read and write, never through a link
  // and never waiting to open, and only where it is a regular file. Where it
  // is missing it is made with the mode bits `mode` and the owner and group
  // of `owners` where that is a file (else the process's own), as far as
  // the process may give them; an existing one that others may open is
  // closed to them where the process may. Refused where the process may not
  // open it, where it is not a regular file and where the system has no
  // lock for it. A signal that ends the run ends the wait with its Failure.
  DirectoryLock lockFile(const std::string& name, const Entry& owners, unsigned mode,
                         std::chrono::milliseconds patience) const {
    return lock(name, &owners, mode, patience);
  }
  // Whether that lock could be had right now, changing nothing: missing
  // where there is no such file, and held, for the moment of asking, where
  // it is free.
  DirectoryLock tryLockFile(const std::string& name) const {
    return lock(name, nullptr, 0, std::chrono::milliseconds{0});
  }

  // Where a signal handler finds `name` with removeEntryAtOnce(), without
  // this object: the directory's descriptor and the name's spelling.
  int descriptor() const;
  std::string spelling(const std::string& name) const;

 private:
  // Keep the reason of a step refused, for fail(), and give false: of a
  // call of the system's own, and on Windows of one of the C library
  // (errno), which only Windows tells apart; directory_win32.cc alone
  // defines it.
  bool refused() const;
  bool refusedByLibrary() const;
  // lockFile() where `owners`, else tryLockFile().
  DirectoryLock lock(const std::string& name, const Entry* owners, unsigned mode,
                     std::chrono::milliseconds patience) const;

  std::string path_;
  Descriptor fd_;
  // The reason of the last step refused: errno, or on Windows the error
  // code of its own calls where `lastErrorIsWindows_`.
  mutable unsigned long lastError_ = 0;
  [[maybe_unused]] mutable bool lastErrorIsWindows_ = false;
  // Windows, which opens no directory: whether it stood there when looked at.
  [[maybe_unused]] bool exists_ = true;
};

// Removes what descriptor() and spelling() name, with the one call a
// signal handler may make.
void removeEntryAtOnce(int directory, const char* spelling);

}  // namespace talvenmark
