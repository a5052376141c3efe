#pragma once

#include <cstdint>
#include <string>

namespace talvenmark::support {

// Makes user bases laid out as the host writes USER.DAT, for the benchmarks
// and for tests that want many realistic records: fourteen CR LF lines per
// user, text fields padded with ETX, every field the program reads filled.
// The same seed gives the same bytes on every machine, so a slow run or a
// failing test can be repeated exactly.
//
// What the records hold, so that every section has work to do:
// - names of one to 25 characters, a few exactly 25 and so unpadded;
// - connection lines with the speeds of the era ("2400", "14400 V.32bis",
//   "28800 V.34", "33600", ...) and some telnet or local lines with none;
// - birth dates MM/DD/YY spread over every day of the year, 02/29 included,
//   so a large base has birthdays on any date;
// - counts spread over several orders of magnitude, so low counts tie often
//   and high ones now and then, some blank or zero, kilobytes up to ten digits;
// - gender letters "M" and "F" and a few others ("m", "f", "U", a blank).
//
// Two layouts, the same fields where the program reads them: records of 264
// bytes, and records of 414 bytes whose note (line 4) and last three lines,
// which the program never reads, are as long as some hosts write them.
enum class UserRecordLayout { bytes264, bytes414 };

class UserBaseGenerator {
 public:
  explicit UserBaseGenerator(std::uint64_t seed, UserRecordLayout layout = UserRecordLayout::bytes264);

  // Appends the fourteen lines of the next user's record.
  void appendRecord(std::string& bytes);

 private:
  std::uint64_t next();
  // A whole number from 0 to `bound` - 1.
  std::uint64_t below(std::uint64_t bound);
  // A count of at most `digits` digits, spread evenly over its orders of
  // magnitude, as the counts of a real board are.
  std::uint64_t count(int digits);

  std::uint64_t state_;
  UserRecordLayout layout_;
};

// `users` records from `seed` as one text.
std::string generatedUserBase(long users, std::uint64_t seed);

// Writes `users` records from `seed` to `path`, a block at a time, so memory
// stays the same however many users there are. Throws std::runtime_error if
// the file cannot be written.
void writeGeneratedUserBase(const std::string& path, long users, std::uint64_t seed,
                            UserRecordLayout layout = UserRecordLayout::bytes264);

}  // namespace talvenmark::support
