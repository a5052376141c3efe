#pragma once

#include <cstddef>
#include <cstdint>

namespace talvenmark {

// Reads the file open at `fd` from `offset` into the `size` bytes at
// `bytes`, as far as the file goes, and returns how many it read. Other
// threads may read the same descriptor at other offsets meanwhile; where a
// reading thread leaves the descriptor's own offset is not said.
// Where a read fails, `error` is set to its errno and the bytes read before
// it are counted; `error` is left alone otherwise.
std::size_t readAt(int fd, char* bytes, std::size_t size, std::int64_t offset, int& error);

// Whether reads of one file on several threads run side by side; where
// they do not, readAt fails at once with ENOSYS.
bool readsAtRunSideBySide();

}  // namespace talvenmark
