#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace talvenmark {

// Where the lines of a piece of text may end, found in one sweep over its
// bytes: a bit for each byte, in words of 64, set where a CR, NUL or Ctrl-Z
// stands. Lines are then counted by the bits, and only the lines a reader
// wants are found where they stand; the bytes of the others are not looked
// at again.
//
// A stop is a plain line end where it is a CR that does not belong to its
// line: not right after an LF of the line, which an LF is unless a CR
// stands right before it. Every other stop, a NUL, a Ctrl-Z or such a CR, is
// a trap, which a reader takes by the full line rule.

// The words of stops that `size` bytes need: their own, the last one filled
// up, one more with every bit set, past which no search for up to 64 stops
// goes, and one more that a compare of two words at once may read.
constexpr std::size_t lineStopWords(std::size_t size) { return (size + 63) / 64 + 2; }

// The stops of a piece of text: its words of bits, with room for
// lineStopWords of the text.
struct LineStops {
  std::uint64_t* bits = nullptr;
};

// Sets the stops of the `size` bytes at `bytes` (at least one) into `stops`.
// The bytes from `size` up to the next multiple of 64 are set to CR, so the
// buffer must have room for them. `afterBytes`: the two bytes before
// `bytes` are text that comes before it, and are read; otherwise the text
// starts at `bytes`. Gives false where every stop is surely a plain line
// end, true where some may be a trap.
bool markLineStops(char* bytes, std::size_t size, bool afterBytes, LineStops stops);

// The ways of sweeping, by the instructions a machine has: each sets the
// same stops, and may tell of traps in the same bytes.
enum class LineSweep { plain, avx2, avx512 };
// Whether this machine can sweep so.
bool canSweepLines(LineSweep sweep);
// markLineStops the way `sweep` says, which this machine can.
bool markLineStops(LineSweep sweep, char* bytes, std::size_t size, bool afterBytes, LineStops stops);

// The offset of the first trap at or after `from` among the stops of the
// `size` bytes at `bytes`, which the bytes alone tell; `size` where there
// is none. `afterBytes` as above.
std::size_t firstLineTrap(const char* bytes, std::size_t size, bool afterBytes, std::size_t from);

// What the text before a piece of text leaves at its start, where the line
// rule needs more than the piece's own bytes.
struct LineEdge {
  // A CR that ended a line is the last byte before: an LF first is dropped.
  bool afterLineEnd = false;
  // The last character before, but NULs, is an LF of the line that goes
  // on: a CR first, after NULs or none, belongs to it.
  bool afterLf = false;
};

// The lines that end among the `size` marked bytes at `bytes` (at least
// one), whose first trap is at `trap` and whose stops are `stopCount`, by
// the full line rule, where `before` is what the text before them leaves;
// their own edge goes into `after`. -1 where a Ctrl-Z among them ends the
// data. The bytes are looked at by the rule only from a trap up to the next
// plain line end.
std::int64_t countLineEnds(const char* bytes, std::size_t size, const std::uint64_t* stops, std::size_t trap,
                           std::size_t stopCount, LineEdge before, LineEdge& after);
// Whether `before` may give countLineEnds another count than no edge does
// for the bytes, and their first lines another start.
inline bool lineEdgeMatters(const char* bytes, std::size_t size, LineEdge before) {
  const auto stop = [](char c) { return c == '\r' || c == '\0' || c == '\x1A'; };
  return before.afterLf || (before.afterLineEnd && bytes[0] == '\n' && (size == 1 || stop(bytes[1])));
}

// The offset up to which the lines of the `size` bytes at `bytes` (at
// least one), whose first trap is at `trap`, end plainly: the trap, or a CR
// that ends the bytes where that comes first, as the LF that may follow it
// is not among them.
inline std::size_t plainLinesEnd(const char* bytes, std::size_t size, std::size_t trap) {
  const std::size_t end = bytes[size - 1] == '\r' ? size - 1 : size;
  return trap < end ? trap : end;
}

// The offset of the first stop at or after `from` of marked bytes: at most
// the words' end, and past the bytes where they have none.
inline std::size_t nextLineStop(const std::uint64_t* stops, std::size_t from) {
  std::size_t word = from / 64;
  std::uint64_t bits = stops[word] & (~std::uint64_t{0} << (from % 64));
  while (bits == 0) bits = stops[++word];
  return word * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
}

// The number of stops before offset `to` of marked bytes.
std::size_t lineStopsBefore(const std::uint64_t* stops, std::size_t to);

// What a group of lines read was like, so that the next group, where it is
// like it, as the records of a user base are, is read by one compare of
// the stops it spans instead of a search: every stop from the group's start
// to its last one, whether an LF follows each stop a line wanted or the
// next group starts after, and where the lines wanted stand.
struct LineGroupShape {
  static constexpr int mostLines = 32;
  // Groups whose stops span more words are searched for each time: their
  // bytes take longer to read than the search.
  static constexpr int mostWords = 16;
  int count = 0;  // 0: none known
  std::uint32_t wanted = 0;
  std::uint16_t span = 0;  // the offset of the last stop from the group's start
  std::uint16_t next = 0;  // the offset of the next group's start
  int words = 0;
  // Bit i of the stops for the byte at offset i from the group's start, to
  // the last stop, and the bits of each word that tell: those after the
  // last stop do not, nor those of a word past the group's.
  alignas(16) std::uint64_t stops[mostWords];
  alignas(16) std::uint64_t masks[mostWords];
  int lfTests = 0;
  std::uint16_t lfAt[mostLines + 1];  // the offsets of the stops
  bool lfAfter[mostLines + 1];
  std::uint16_t start[mostLines];
  std::uint16_t length[mostLines];
  // Test probe: the groups read by the shape.
  std::size_t readByShape = 0;
};

// Reads `count` lines (1 to 64) of marked bytes from offset `from`, where a
// line starts: where all of their line ends are plain, stand before offset
// `limit` and are no further than `longest` characters from where the line
// before ends, line i (from 0) goes into lines[i] where bit i of `wanted`
// is set, and the offset where the line after them starts is given (past
// the LF that follows the last CR). Otherwise nothing is given but npos,
// and `lines` may have been written. With `shape`, kept by calls of the
// same `longest`, a group like the one read before is read by it, and the
// group read is kept in it.
std::size_t readLineGroup(const char* bytes, LineStops stops, std::size_t from, std::size_t limit, int count,
                          std::uint32_t wanted, std::string_view* lines, std::size_t longest,
                          LineGroupShape* shape = nullptr);
// The same by the instructions of any machine.
std::size_t readLineGroupPortably(const char* bytes, LineStops stops, std::size_t from, std::size_t limit, int count,
                                  std::uint32_t wanted, std::string_view* lines, std::size_t longest,
                                  LineGroupShape* shape = nullptr);

}  // namespace talvenmark
