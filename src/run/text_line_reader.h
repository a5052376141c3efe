#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace talvenmark {

// Reads a text file by the program's one line rule, the same for the
// configuration file, the user base and the ranking work file:
// - a line ends at CR; an LF right after that CR is dropped, any other
//   character there starts the next line;
// - any other LF belongs to the line, and so does a CR right after such an LF;
// - NUL bytes are dropped;
// - Ctrl-Z ends the data for good, whatever follows it in the file;
// - the end of the file ends a last line that has no CR;
// - a line holds at most 32,767 characters.
// Reading when no character is left is a Failure.
//
// The file is read in large blocks and only the line being read is kept, so
// memory does not grow with the file.
class TextLineReader {
 public:
  static constexpr std::size_t maxLineLength = 32767;

  // Opens `path` for reading; a Failure if it cannot be opened.
  explicit TextLineReader(std::string path);
  ~TextLineReader();
  TextLineReader(const TextLineReader&) = delete;
  TextLineReader& operator=(const TextLineReader&) = delete;

  // The next line, without its line end. The view stays valid until the next
  // call on this reader.
  std::string_view readTextLine();

  // True when no further character can be read. Looks one character ahead
  // but consumes nothing.
  bool textAtEnd();

  const std::string& path() const { return path_; }

 private:
  // Makes sure a byte is available at next_; false at the end of the file.
  bool fill();
  // The byte at next_ is Ctrl-Z or the file is exhausted: the data are over.
  bool atEndOfData();

  std::string path_;
  int fd_ = -1;
  std::unique_ptr<char[]> buffer_;
  const char* next_ = nullptr;
  const char* end_ = nullptr;
  bool endOfData_ = false;
  std::string line_;
};

}  // namespace talvenmark
