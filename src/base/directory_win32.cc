#include "base/directory.h"

#include <stdlib.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>

#include "base/failure.h"
#include "base/system_file.h"

namespace talvenmark {

struct DirectoryLock::Held {
  explicit Held(HANDLE held) : mutex(held) {}
  ~Held() {
    ReleaseMutex(mutex);
    CloseHandle(mutex);
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  HANDLE mutex;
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
  if (lastErrorIsWindows_) {
    SetLastError(lastError_);
    failFromLastError(std::move(action), std::move(path));
  }
  errno = static_cast<int>(lastError_);
  failFromErrno(std::move(action), std::move(path));
}

bool Directory::foundNothing() const { return lastErrorIsWindows_ ? isNothingThere(lastError_) : lastError_ == ENOENT; }

// Windows tells a directory's write permission only by trying.
bool Directory::writable() const { return true; }

bool Directory::entry(const std::string& name, Entry& found) const {
  found = Entry();
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(spelling(name).c_str(), GetFileExInfoStandard, &data)) {
    // A missing directory is for the step that makes a file in it to report.
    return isNothingThere(GetLastError()) || refused();
  }
  found.kind = kindOf(data.dwFileAttributes);
  found.modified = timeOf(data.ftLastWriteTime);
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

// Windows files have no owner or mode bits to keep: a new file gets the
// permissions of its directory, as a plainly created bulletin would.
bool Directory::giveAttributes(int, const Entry&) const { return true; }
bool Directory::giveNewFileAttributes(int) const { return true; }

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

bool Directory::remove(const std::string& name) const { return DeleteFileA(spelling(name).c_str()) || refused(); }

DirectoryLock Directory::lock() const {
  DirectoryLock lock;
  // One name for every spelling of the directory: its full path, in one
  // case, as Windows compares names, and without the backslashes that a
  // mutex's name may not hold.
  char full[MAX_PATH];
  const DWORD length = GetFullPathNameA(path_.empty() ? "." : path_.c_str(), sizeof full, full, nullptr);
  HANDLE mutex = nullptr;
  if (length > 0 && length < sizeof full) {
    std::string name(full, length);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return c == '\\' ? '/' : static_cast<char>(std::toupper(c)); });
    mutex = CreateMutexA(nullptr, FALSE, ("Local\\talvenmark-stats " + name).c_str());
  }
  // An abandoned mutex is one whose run ended without letting it go: it is
  // this run's now.
  const DWORD waited = mutex == nullptr ? WAIT_FAILED : WaitForSingleObject(mutex, INFINITE);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    lock.refusal_ = "Windows error " + std::to_string(GetLastError());
    if (mutex != nullptr) CloseHandle(mutex);
    return lock;
  }
  lock.held_ = std::make_unique<DirectoryLock::Held>(mutex);
  return lock;
}

// A named mutex needs no file; this is never wanted.
DirectoryLock Directory::lockFile(const std::string&, bool) const {
  DirectoryLock lock;
  lock.refusal_ = "not supported";
  return lock;
}

int Directory::descriptor() const { return -1; }

std::string Directory::spelling(const std::string& name) const { return path_ + name; }

void removeEntryAtOnce(int, const char* spelling) { DeleteFileA(spelling); }

}  // namespace talvenmark
