#include "bulletin/output_file.h"

#include <cerrno>
#include <cstring>

#include "base/failure.h"
#include "base/system/directory.h"
#include "base/system/file.h"

namespace talvenmark {

namespace {

enum class Overwriting { inPlace, byNewFile };

// How `name` in `directory` is written over, as what stands there now says;
// a Failure naming `path` where it cannot be.
Overwriting planOverwrite(const Directory& directory, const std::string& name, const std::string& path) {
  Entry found;
  if (!directory.opened() || !directory.entry(name, found)) directory.fail("cannot create", path);
  failWhereNoFileCanBe(found, "cannot create", path);
  if (found.kind == EntryKind::file && found.links == 1 && directory.mayWrite(name)) return Overwriting::inPlace;
  if (!directory.writable() || (found.kind != EntryKind::none && !directory.mayReplace(name, found))) {
    directory.fail("cannot create", path);
  }
  return Overwriting::byNewFile;
}

// A new, empty file of the process's own by the name `name`, in the place
// of whatever stood there. It is made only where the name is free: one that
// a link took again since it was removed is refused, never followed.
Descriptor newFileInPlaceOf(const Directory& directory, const std::string& name, const std::string& path) {
  if (!directory.remove(name) && !directory.foundNothing()) directory.fail("cannot create", path);
  Descriptor fd = directory.create(name);
  if (!fd.valid() || !directory.giveNewFileAttributes(fd.get())) directory.fail("cannot create", path);
  return fd;
}

}  // namespace

void failWhereNoFileCanBe(const Entry& found, std::string action, std::string path) {
  if (found.kind == EntryKind::directory) throw Failure(std::move(action), std::move(path), std::strerror(EISDIR));
  if (found.kind == EntryKind::other) throw Failure(std::move(action), std::move(path), "not a regular file");
}

OutputFile OutputFile::overwrite(std::string path) {
  const auto [directoryPath, name] = splitPath(path);
  const Directory directory(directoryPath);
  if (planOverwrite(directory, name, path) == Overwriting::inPlace) {
    Entry found;
    Descriptor fd = directory.openToOverwrite(name, found);
    if (fd.valid()) {
      OutputFile file(std::move(path), std::move(fd));
      file.cutAtClose_ = true;
      return file;
    }
    // It changed since it was looked at: a pipe in its place is never
    // opened, and a new file takes the place of anything else.
    failWhereNoFileCanBe(found, "cannot create", path);
  }
  Descriptor fd = newFileInPlaceOf(directory, name, path);
  return OutputFile(std::move(path), std::move(fd));
}

void OutputFile::checkOverwrite(const std::string& path) {
  const auto [directoryPath, name] = splitPath(path);
  planOverwrite(Directory(directoryPath), name, path);
}

OutputFile::OutputFile(std::string path, Descriptor fd) : path_(std::move(path)), fd_(std::move(fd)) {
  buffer_.reserve(flushThreshold + 1024);
}

OutputFile::~OutputFile() {
  if (!fd_.valid()) return;
  // Closing on the way out of a failure writes what is buffered, as far as
  // it still can; a second failure here has nobody left to report to.
  try {
    flush();
  } catch (const Failure&) {
  }
  try {
    cutAfterWritten();
  } catch (const Failure&) {
  }
}

void OutputFile::writeLine(std::string_view text) {
  write(text);
  write("\r\n");
}

void OutputFile::flush() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    ssize_t wrote = ::write(fd_.get(), buffer_.data() + done, buffer_.size() - done);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      buffer_.clear();
      failFromErrno("cannot write", path_);
    }
    done += static_cast<std::size_t>(wrote);
    written_ += wrote;
  }
  buffer_.clear();
}

void OutputFile::cutAfterWritten() {
  // A pipe or a device has no end to cut.
  if (cutAtClose_ && ::ftruncate(fd_.get(), written_) != 0 && errno != EINVAL) failFromErrno("cannot write", path_);
}

void OutputFile::close(bool forceToDisk) {
  flush();
  try {
    cutAfterWritten();
  } catch (const Failure&) {
    fd_.close();
    throw;
  }
  // Closed on the way out of a failure too.
  Descriptor fd = std::move(fd_);
  if (forceToDisk && syncToDisk(fd.get()) != 0 && errno != EINVAL && errno != EROFS) {
    failFromErrno("cannot write", path_);
  }
  if (!fd.close()) failFromErrno("cannot close", path_);
}

}  // namespace talvenmark
