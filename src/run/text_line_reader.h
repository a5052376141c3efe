#pragma once

#include <cstddef>
#include <cstdint>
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
// memory does not grow with the file. Every byte of the user base passes
// through here once per section, eleven times in a full run: each block is
// marked once, a bit per byte, where a CR, NUL or Ctrl-Z stands, and a line
// that lies whole in the block and ends in a plain CR is handed out where it
// stands, found from the marks without looking at its characters again.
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
  std::string_view readTextLine() {
    if (!endOfData_ && next_ < end_) {
      // next_ starts a line here, so no mark lies between it and *mark_.
      const char* special = buffer_.get() + *mark_;
      // A CR ends the line unless it follows an LF of the line itself; the
      // byte after it must be in the block to tell whether it is an LF.
      if (end_ - special >= 2 && *special == '\r' && (special == next_ || special[-1] != '\n') &&
          static_cast<std::size_t>(special - next_) <= maxLineLength) {
        std::string_view line(next_, static_cast<std::size_t>(special - next_));
        next_ = special + (special[1] == '\n' ? 2 : 1);
        ++mark_;
        return line;
      }
    }
    return readTextLineSlowly();
  }

  // True when no further character can be read. Looks one character ahead
  // but consumes nothing.
  bool textAtEnd() {
    if (!endOfData_ && next_ < end_ && *next_ != ctrlZ) return false;
    return atEndOfData();
  }

  const std::string& path() const { return path_; }

 private:
  static constexpr char ctrlZ = 26;

  std::string_view readTextLineSlowly();
  // Makes sure a byte is available at next_; false at the end of the file.
  bool fill();
  // Lists where the CR, NUL and Ctrl-Z bytes stand in a block of `size`
  // bytes just read.
  void markSpecials(std::size_t size);
  // The first CR, NUL or Ctrl-Z at or after next_, or end_.
  const char* nextSpecial();
  // The byte at next_ is Ctrl-Z or the file is exhausted: the data are over.
  bool atEndOfData();

  std::string path_;
  int fd_ = -1;
  std::unique_ptr<char[]> buffer_;
  // The offsets of the special bytes of the block in order, then the
  // offset of its end. Taking a line's end from here rather than searching
  // from the line's start means that no line waits for the one before.
  std::unique_ptr<std::uint32_t[]> marks_;
  // The first mark at or after next_ while lines are handed out from the
  // block; the slow path moves it on from where it stands.
  const std::uint32_t* mark_ = nullptr;
  const char* next_ = nullptr;
  const char* end_ = nullptr;
  bool endOfData_ = false;
  std::string line_;
};

}  // namespace talvenmark
