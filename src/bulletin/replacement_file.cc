#include "bulletin/replacement_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "run/failure.h"

namespace talvenmark {

namespace {

// A hidden name in the target's own directory, so the rename stays on one
// file system and the host, listing its bulletins, does not see it.
std::string temporaryPattern(const std::string& target) {
  std::size_t slash = target.rfind('/');
  std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  return target.substr(0, nameStart) + "." + target.substr(nameStart) + ".XXXXXX";
}

// The mode a plainly created file would get, or that of the file it replaces,
// so the host can still read the bulletins it could read before.
mode_t modeFor(const std::string& target) {
  struct stat existing;
  if (::stat(target.c_str(), &existing) == 0) return existing.st_mode & 07777;
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

ReplacementFile::ReplacementFile(std::string target)
    : target_(std::move(target)), temporary_(temporaryPattern(target_)) {
  int fd = ::mkostemp(temporary_.data(), O_CLOEXEC);
  if (fd < 0) failFromErrno("cannot create", target_);
  if (::fchmod(fd, modeFor(target_)) != 0) {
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
  // system has no links, there is nothing to keep.
  previous_ = temporary_ + "~";
  keptPrevious_ = ::link(target_.c_str(), previous_.c_str()) == 0;
  targetWasAbsent_ = !keptPrevious_ && errno == ENOENT;
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    int error = errno;
    if (keptPrevious_) ::unlink(previous_.c_str());
    keptPrevious_ = false;
    errno = error;
    failFromErrno("cannot replace", target_);
  }
  renamed_ = true;
}

void ReplacementFile::undo() {
  if (!renamed_) return;
  if (keptPrevious_) {
    if (std::rename(previous_.c_str(), target_.c_str()) == 0) keptPrevious_ = false;
  } else if (targetWasAbsent_) {
    ::unlink(target_.c_str());
  }
}

}  // namespace talvenmark
