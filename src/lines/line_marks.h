#pragma once

#include <cstddef>
#include <cstdint>

namespace talvenmark {

// Where the lines of a piece of text may end, found in one sweep over its
// bytes so that lines are then read without looking at every character: the
// offsets of the CR, NUL and Ctrl-Z bytes in order, each with a trap mark
// where the stop is anything but a plain line end and an LF mark where an LF
// follows, then the end of the text as a trapped stop, repeated so that a
// skip of several lines finds it. A reader steps over a plain line end and
// its LF by the marks alone, without touching the bytes.

// Set on a stop that is not a plain line end: a NUL, a Ctrl-Z, a CR after an
// LF, a CR at the very end (its LF may follow in the next piece), the end.
// The offset is in the bits below.
inline constexpr std::uint32_t lineTrapMark = std::uint32_t{1} << 31;

// Set where the byte after the stop is an LF.
inline constexpr std::uint32_t lineLfMark = std::uint32_t{1} << 30;

// The offset of a stop.
inline constexpr std::uint32_t lineOffsetMask = lineLfMark - 1;

// Where the next line starts after the plain line end `stop`: past its CR,
// and past the LF that follows it.
inline constexpr std::uint32_t lineStartAfter(std::uint32_t stop) {
  return (stop & lineOffsetMask) + ((stop & lineLfMark) != 0 ? 2 : 1);
}

// Lines stepped over at a time; the list ends in as many end marks.
inline constexpr int lineSkipRun = 16;

// The entries the list of `size` bytes may need.
constexpr std::size_t lineMarkRoom(std::size_t size) { return size + 16 + lineSkipRun; }

// Lists the stops of the `size` bytes at `bytes` (at least one) in `marks`,
// which has room for `room` entries, and returns how many of the bytes it
// marked, the end marks standing there: all of them where the room is
// lineMarkRoom of `size` rounded up to a multiple of 64, else as many whole
// words of 64 bytes as surely fit, at least one where the room is at least
// lineMarkRoom(64). A text dense with stops is so marked in pieces, with
// no more room than its plain lines need. The bytes up to
// the next multiple of 64 past the end are set to NUL, and the byte after
// those is read, so the buffer must have room for 64 more bytes, set to
// anything.
std::size_t markLineStops(char* bytes, std::size_t size, std::uint32_t* marks, std::size_t room);

// The first trapped mark at or after `from`; the end marks stop the search.
// Eight at a time, since a trap is rare; the eight that hold the first end
// mark lie within the end marks.
inline const std::uint32_t* firstTrapMark(const std::uint32_t* from) {
  for (;; from += 8) {
    std::uint32_t any = 0;
    for (int i = 0; i < 8; ++i) any |= from[i];
    if ((any & lineTrapMark) != 0) break;
  }
  while ((*from & lineTrapMark) == 0) ++from;
  return from;
}

}  // namespace talvenmark
