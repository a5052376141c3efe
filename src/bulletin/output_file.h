#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "base/system/directory.h"
#include "base/system/file.h"

namespace talvenmark {

// A file written strictly in order, through a buffer. Every failure to
// write, flush or close is a Failure naming the file; leaving the scope
// closes the file without another word.
class OutputFile {
 public:
  // Creates `path`, or writes over it if it exists, and cuts it after what
  // was written when the file is closed, also on the way out of a failure:
  // the same file in the end as one emptied at its open. For a work file
  // rewritten many times a run: emptying a file at open makes the file
  // system give up its blocks and find new ones, and tell the disk at once,
  // which costs more than writing the lines.
  // - Written where it stands only where it is a regular file of no other
  //   name that the process may write. A name that is free, a link, a file
  //   of more names or one the process may not write is given a new file of
  //   the process's own: what stood there is removed, and the new file made
  //   where no other has taken the name since. What a link points to, or a
  //   second name shares, is never written.
  // - Anything else at the name, a directory, a pipe, a device or a socket,
  //   is never opened: the Failure of checkOverwrite().
  static OutputFile overwrite(std::string path);
  // Throws the Failure that overwrite(path) would end in, as far as the
  // system tells before it is tried ("cannot create <path>: not a regular
  // file", for one). Writes nothing.
  static void checkOverwrite(const std::string& path);

  // Takes over `fd`, already open for writing; `path` names it in failures.
  OutputFile(std::string path, Descriptor fd);
  OutputFile(OutputFile&& other) noexcept = default;
  OutputFile& operator=(OutputFile&&) = delete;
  OutputFile(const OutputFile&) = delete;
  ~OutputFile();

  void write(std::string_view bytes) {
    buffer_.append(bytes);
    if (buffer_.size() >= flushThreshold) flush();
  }
  // Writes `text` and the line end CR LF.
  void writeLine(std::string_view text);

  // Writes out the buffer and closes the file; with `forceToDisk` the data
  // are on the disk before it returns.
  void close(bool forceToDisk = false);

  const std::string& path() const { return path_; }

 private:
  // Bytes gather in the buffer until there are this many, and go to the
  // file in one call.
  static constexpr std::size_t flushThreshold = 64 * 1024;

  void flush();
  // The end of a file written over where it stood is where the writing
  // stopped.
  void cutAfterWritten();

  std::string path_;
  Descriptor fd_;
  std::string buffer_;
  bool cutAtClose_ = false;
  off_t written_ = 0;
};

// Throws the Failure of `action` on `path` where `found` is what no file
// written by name may take the place of: a directory ("Is a directory"), a
// pipe, a device or a socket ("not a regular file").
void failWhereNoFileCanBe(const Entry& found, std::string action, std::string path);

}  // namespace talvenmark
