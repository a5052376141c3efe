#include "base/system/directory.h"

#include <io.h>
#include <stdlib.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "base/failure.h"
#include "base/patience.h"
#include "base/system/file.h"

namespace talvenmark {

struct DirectoryLock::Held {
  explicit Held(HANDLE held) : file(held) {}
  ~Held() { CloseHandle(file); }  // which lets its lock go
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  HANDLE file;
};

DirectoryLock::DirectoryLock() = default;
DirectoryLock::~DirectoryLock() = default;
DirectoryLock::DirectoryLock(DirectoryLock&&) noexcept = default;
DirectoryLock& DirectoryLock::operator=(DirectoryLock&&) noexcept = default;

namespace {

// FILETIME counts tenths of microseconds from 1601.
std::time_t timeOf(const FILETIME& time) {
  const unsigned long long ticks = (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  constexpr unsigned long long ticksTo1970 = 116444736000000000ULL;
  return ticks < ticksTo1970 ? 0 : static_cast<std::time_t>((ticks - ticksTo1970) / 10000000ULL);
}

// Symbolic links and junctions are reparse points; a device is no file.
EntryKind kindOf(DWORD attributes) {
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return EntryKind::link;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EntryKind::directory;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return EntryKind::other;
  return EntryKind::file;
}

// What the system says of a name that is not there, or of a name on a path
// that is not.
bool isNothingThere(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// The Failure of `action` on `path` whose reason is the system's text for
// `error`, a code of the Windows API, whose calls leave errno alone.
[[noreturn]] void failFromWindowsError(DWORD error, std::string action, std::string path) {
  char text[512];
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                                sizeof text, nullptr);
  // The system's sentences end in a full stop and CR LF; the stderr line has
  // its own end.
  while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == '.')) --length;
  std::string reason = length > 0 ? std::string(text, length) : "Windows error " + std::to_string(error);
  throw Failure(std::move(action), std::move(path), std::move(reason));
}

}  // namespace

// Windows opens no directory: one that is not there, or a file in its
// place, is told by its attributes, with the C library's words for it, as
// the first file made in it would fail.
Directory::Directory(std::string path) : path_(std::move(path)) {
  const DWORD attributes = GetFileAttributesA(path_.empty() ? "." : path_.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    errno = ENOENT;
    exists_ = refusedByLibrary();
  }
}

Directory::~Directory() = default;

bool Directory::opened() const { return exists_; }

bool Directory::refused() const {
  lastError_ = GetLastError();
  lastErrorIsWindows_ = true;
  return false;
}

bool Directory::refusedByLibrary() const {
  lastError_ = static_cast<unsigned long>(errno);
  lastErrorIsWindows_ = false;
  return false;
}

void Directory::fail(std::string action, std::string path) const {
  if (lastErrorIsWindows_) failFromWindowsError(static_cast<DWORD>(lastError_), std::move(action), std::move(path));
  errno = static_cast<int>(lastError_);
  failFromErrno(std::move(action), std::move(path));
}

bool Directory::foundNothing() const { return lastErrorIsWindows_ ? isNothingThere(lastError_) : lastError_ == ENOENT; }

// Windows tells a directory's write permission only by trying, and has no
// sticky directories: what may be written may be replaced.
bool Directory::writable() const { return true; }
bool Directory::mayReplace(const std::string&, const Entry&) const { return true; }

bool Directory::mayWrite(const std::string& name) const {
  constexpr int writing = 2;
  return ::_access(spelling(name).c_str(), writing) == 0 || refusedByLibrary();
}

unsigned Directory::runner() { return 0; }

bool Directory::entry(const std::string& name, Entry& found) const {
  found = Entry();
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(spelling(name).c_str(), GetFileExInfoStandard, &data)) {
    // A missing directory is for the step that makes a file in it to report.
    return isNothingThere(GetLastError()) || refused();
  }
  found.kind = kindOf(data.dwFileAttributes);
  found.modified = timeOf(data.ftLastWriteTime);
  found.size = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return true;
}

bool Directory::names(std::vector<std::string>& found) const {
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA(spelling("*").c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return refused();
  do {
    const std::string name = data.cFileName;
    if (name != "." && name != "..") found.push_back(name);
  } while (FindNextFileA(search, &data));
  const DWORD error = GetLastError();
  FindClose(search);
  SetLastError(error);
  return error == ERROR_NO_MORE_FILES || refused();
}

Descriptor Directory::create(const std::string& name) const {
  Descriptor fd(::open(spelling(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | systemFileFlags, 0600));
  if (!fd.valid()) refusedByLibrary();
  return fd;
}

// mingw's mkstemp opens its file in binary mode; Windows has no O_CLOEXEC.
Descriptor Directory::createUnique(std::string& pattern) const {
  std::string path = spelling(pattern);
  Descriptor fd(::mkstemp(path.data()));
  if (!fd.valid()) {
    refusedByLibrary();
    return fd;
  }
  pattern = path.substr(path_.size());
  return fd;
}

Descriptor Directory::openFile(const std::string& name, Entry& found) const {
  if (!entry(name, found) || found.kind != EntryKind::file) return Descriptor();
  Descriptor fd(::open(spelling(name).c_str(), O_RDONLY | systemFileFlags));
  if (!fd.valid()) refusedByLibrary();
  return fd;
}

Descriptor Directory::openToOverwrite(const std::string& name, Entry& found) const {
  if (!entry(name, found) || found.kind != EntryKind::file) return Descriptor();
  Descriptor fd(::open(spelling(name).c_str(), O_WRONLY | systemFileFlags));
  if (!fd.valid()) refusedByLibrary();
  return fd;
}

// Windows files have no owner or mode bits to keep: a new file gets the
// permissions of its directory, as a plainly created bulletin would.
bool Directory::giveAttributes(int, const Entry&) const { return true; }
bool Directory::giveMode(int, unsigned) const { return true; }
unsigned Directory::newFileMode() { return 0666; }

// Write-through, so that the new file is on the disk under its name when
// this returns.
bool Directory::rename(const std::string& from, const std::string& to) const {
  const DWORD flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
  return MoveFileExA(spelling(from).c_str(), spelling(to).c_str(), flags) || refused();
}

bool Directory::exchange(const std::string&, const std::string&) const {
  SetLastError(ERROR_NOT_SUPPORTED);
  return refused();
}

// NTFS has hard links too; FAT, where many boards live, has not.
bool Directory::link(const std::string& from, const std::string& to) const {
  return CreateHardLinkA(spelling(to).c_str(), spelling(from).c_str(), nullptr) || refused();
}

bool Directory::copyLink(const std::string&, const std::string&) const {
  SetLastError(ERROR_NOT_SUPPORTED);
  return refused();
}

bool Directory::linkText(const std::string&, std::string&) const {
  SetLastError(ERROR_NOT_SUPPORTED);
  return refused();
}

bool Directory::remove(const std::string& name) const { return DeleteFileA(spelling(name).c_str()) || refused(); }

// A lock of a range of the file, which Windows lets go when the file is
// closed, also by a process that ends without closing it.
DirectoryLock Directory::lock(const std::string& name, const Entry* owners, unsigned,
                              std::chrono::milliseconds patience) const {
  DirectoryLock lock;
  Entry standing;
  if (!entry(name, standing)) {
    lock.refusal_ = "Windows error " + std::to_string(GetLastError());
    return lock;
  }
  if (standing.kind != EntryKind::none && standing.kind != EntryKind::file) {
    lock.refusal_ = "not a regular file";
    return lock;
  }
  if (standing.kind == EntryKind::none && owners == nullptr) {
    lock.state_ = DirectoryLock::State::missing;
    return lock;
  }
  const DWORD sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE file = CreateFileA(spelling(name).c_str(), GENERIC_READ | GENERIC_WRITE, sharing, nullptr,
                            owners != nullptr ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    lock.refusal_ = "Windows error " + std::to_string(GetLastError());
    return lock;
  }
  auto held = std::make_unique<DirectoryLock::Held>(file);
  const int got = tryWithPatience(patience, [file] {
    OVERLAPPED whole = {};
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) return 1;
    return GetLastError() == ERROR_LOCK_VIOLATION ? 0 : -1;
  });
  if (got < 0) {
    lock.refusal_ = "Windows error " + std::to_string(GetLastError());
  } else if (got == 0) {
    lock.state_ = DirectoryLock::State::busy;
  } else {
    lock.state_ = DirectoryLock::State::held;
    lock.held_ = std::move(held);
  }
  return lock;
}

int Directory::descriptor() const { return -1; }

std::string Directory::spelling(const std::string& name) const { return path_ + name; }

void removeEntryAtOnce(int, const char* spelling) { DeleteFileA(spelling); }

PathParts splitPath(std::string_view path) {
  const std::size_t start = path.find_last_of("/\\:") + 1;  // 0 where there is none
  return {std::string(path.substr(0, start)), std::string(path.substr(start))};
}

}  // namespace talvenmark
