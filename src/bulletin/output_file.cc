#include "bulletin/output_file.h"

#include <cerrno>

#include "base/failure.h"
#include "base/system_file.h"

namespace talvenmark {

OutputFile OutputFile::create(std::string path) {
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | systemFileFlags, 0666));
  if (!fd.valid()) failFromErrno("cannot create", path);
  return OutputFile(std::move(path), std::move(fd));
}

OutputFile OutputFile::overwrite(std::string path) {
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | systemFileFlags, 0666));
  if (!fd.valid()) failFromErrno("cannot create", path);
  OutputFile file(std::move(path), std::move(fd));
  file.cutAtClose_ = true;
  return file;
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
