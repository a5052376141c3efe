#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace talvenmark::fuzzing {

// The reader takes files, not bytes: each input is written to one temporary
// file, the same for the whole fuzzing run and removed at its end.
inline const std::string& inputFile(const std::uint8_t* data, std::size_t size) {
  static char pattern[] = "/tmp/talvenmark-fuzz-XXXXXX";
  static const std::string path = [] {
    int fd = mkstemp(pattern);
    if (fd < 0) std::abort();
    close(fd);
    std::atexit([] { unlink(pattern); });
    return std::string(pattern);
  }();
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) std::abort();
  return path;
}

}  // namespace talvenmark::fuzzing
