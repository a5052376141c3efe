// talvenmark-generate-users: writes a user base laid out as the host's
// USER.DAT, for benchmarks and trials on a board of any size.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "support/user_base_generator.h"

namespace {

// Takes decimal digits from the first character to the last: "12x" is refused because strtoull
// stops at the 'x'.
bool parseWhole(const char* text, unsigned long long& value) {
  // strtoull by itself would skip leading blanks and accept a sign, turning "-1" into a huge
  // number.
  if (text == nullptr || *text < '0' || *text > '9') return false;
  char* end = nullptr;
  // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would
  // refuse a good number.
  errno = 0;
  value = std::strtoull(text, &end, 10);
  return errno == 0 && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long long users = 0;
  unsigned long long seed = 0;
  auto layout = talvenmark::support::UserRecordLayout::bytes264;
  if (argc == 6 && std::string(argv[1]) == "--record-bytes") {
    const std::string bytes = argv[2];
    if (bytes == "414") {
      layout = talvenmark::support::UserRecordLayout::bytes414;
    } else if (bytes != "264") {
      // Becomes -2 below, so an unknown record size ends in the usage text.
      argc = 0;
    }
    // Six arguments become four, with users, seed and path at argv[1] to argv[3] in both forms.
    argv += 2;
    argc -= 2;
  }
  if (argc != 4 || !parseWhole(argv[1], users) || !parseWhole(argv[2], seed) || users > 100'000'000) {
    std::cerr << "usage: talvenmark-generate-users [--record-bytes 264|414] <users> <seed> <path>\n"
                 "  writes <users> records (at most 100000000) to <path>, each of 264 bytes (the default)\n"
                 "  or 414; the same seed gives the same file\n";
    return 2;
  }
  try {
    talvenmark::support::writeGeneratedUserBase(argv[3], static_cast<long>(users), seed, layout);
  } catch (const std::exception& failure) {
    std::cerr << "talvenmark-generate-users: " << failure.what() << "\n";
    return 1;
  }
  return 0;
}
