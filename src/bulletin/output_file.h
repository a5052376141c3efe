#pragma once

#include <string>
#include <string_view>

namespace talvenmark {

// A file written strictly in order, through a buffer. Every failure to
// write, flush or close is a Failure naming the file; leaving the scope
// closes the file without another word.
class OutputFile {
 public:
  // Creates `path`, or empties it if it exists.
  static OutputFile create(std::string path);

  // Takes over `fd`, already open for writing; `path` names it in failures.
  OutputFile(std::string path, int fd);
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&&) = delete;
  OutputFile(const OutputFile&) = delete;
  ~OutputFile();

  void write(std::string_view bytes);
  // Writes `text` and the line end CR LF.
  void writeLine(std::string_view text);

  // Writes out the buffer and closes the file; with `forceToDisk` the data
  // are on the disk before it returns.
  void close(bool forceToDisk = false);

  const std::string& path() const { return path_; }

 private:
  void flush();

  std::string path_;
  int fd_;
  std::string buffer_;
};

}  // namespace talvenmark
