#include "support/user_base_generator.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace talvenmark::support {

namespace {

constexpr char etx = '\x03';

constexpr std::string_view firstNames[] = {
    "Aino",   "Eero",  "Kaisa",  "Mikko", "Liisa", "Juha",  "Sanna", "Pekka", "Tuula",  "Jari",
    "Anna",   "Timo",  "Riikka", "Ville", "Elina", "Antti", "Marja", "Kari",  "Helena", "Olli",
    "ASTRID", "BORIS", "CAROLA", "DAVE",  "ERKKI", "FRANK", "GRETA", "HANNU", "IRMELI", "JOONAS",
};
constexpr std::string_view lastNames[] = {
    "Virtanen",  "Korhonen", "Nieminen", "Makinen",  "Hamalainen", "Laine",
    "Heikkinen", "Koskinen", "Jarvinen", "Lehtonen", "Saarinen",   "Salminen",
    "Heinonen",  "Niemi",    "LUMME",    "KALLIO",   "VIRTA",      "RAUTIAINEN-KORPELAINEN",
    "O'NEILL",   "VON BERG",
};
constexpr std::string_view handles[] = {
    "The Sysop", "DARK KNIGHT", "Zero Cool", "Phantom", "MODEM MAN", "Acid Burn", "Night Owl", "CAPTAIN CRUNCH",
};
constexpr std::string_view cities[] = {
    "Helsinki, FI", "Tampere", "Oulu", "Turku, FI", "Kemi", "Tornio", "Espoo", "Lahti", "Rovaniemi, Lapland",
};
// What the host leaves in the first twenty columns of the connection line.
constexpr std::string_view connections[] = {
    "300",       "1200",        "2400",   "2400 MNP",   "9600",  "9600 V.32",  "12000 V.32b", "14400", "14400 V.32bis",
    "16800 HST", "19200 V.32t", "21600",  "24000 V.34", "28800", "28800 V.34", "31200 V.34",  "33600", "33600 V.34+",
    "38400",     "57600 ISDN",  "TELNET", "LOCAL",      "",
};
// How often each connection occurs, in the same order: the fast modems of
// the late era dominate, as on a real board.
constexpr int connectionWeights[] = {1, 2, 6, 2, 5, 4, 2, 12, 10, 2, 2, 2, 3, 14, 10, 3, 8, 5, 2, 2, 4, 1, 1};
static_assert(std::size(connections) == std::size(connectionWeights));
constexpr int connectionWeightTotal = [] {
  int total = 0;
  for (int weight : connectionWeights) total += weight;
  return total;
}();
constexpr int daysInMonth[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

void appendDigits(std::string& bytes, std::uint64_t value, std::size_t width) {
  char digits[24];
  int length = std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(value));
  bytes.append(digits, static_cast<std::size_t>(length) < width ? static_cast<std::size_t>(length) : width);
  if (static_cast<std::size_t>(length) < width) bytes.append(width - static_cast<std::size_t>(length), etx);
}

void appendPadded(std::string& bytes, std::string_view text, std::size_t width) {
  bytes.append(text.substr(0, width));
  if (text.size() < width) bytes.append(width - text.size(), etx);
}

void appendTwoDigits(std::string& bytes, unsigned value) {
  bytes.push_back(static_cast<char>('0' + value / 10 % 10));
  bytes.push_back(static_cast<char>('0' + value % 10));
}

void endLine(std::string& bytes) { bytes.append("\r\n"); }

}  // namespace

UserBaseGenerator::UserBaseGenerator(std::uint64_t seed, UserRecordLayout layout) : state_(seed), layout_(layout) {}

// splitmix64: small, fast, and the same sequence everywhere, unlike the
// standard library's distributions.
std::uint64_t UserBaseGenerator::next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

std::uint64_t UserBaseGenerator::below(std::uint64_t bound) { return next() % bound; }

std::uint64_t UserBaseGenerator::count(int digits) {
  int magnitude = static_cast<int>(below(static_cast<std::uint64_t>(digits) + 1));
  std::uint64_t limit = 1;
  for (int i = 0; i < magnitude; ++i) limit *= 10;
  return below(limit);
}

void UserBaseGenerator::appendRecord(std::string& bytes) {
  // Line 1: the name.
  std::string name;
  switch (below(20)) {
    case 0:
      name = handles[below(std::size(handles))];
      break;
    case 1:  // a name that fills the field, so the host has nothing to pad
      name = "Maximilian Ahlstrom-Vaara";
      break;
    default:
      name = std::string(firstNames[below(std::size(firstNames))]) + " " +
             std::string(lastNames[below(std::size(lastNames))]);
  }
  appendPadded(bytes, name, 25);
  endLine(bytes);

  // Lines 2 to 5: city, phone, the host's note and the terminal type.
  appendPadded(bytes, cities[below(std::size(cities))], 20);
  endLine(bytes);
  bytes.append("555-");
  appendDigits(bytes, 1000 + below(9000), 4);
  bytes.append(4, etx);
  endLine(bytes);
  const bool wide = layout_ == UserRecordLayout::bytes414;
  appendPadded(bytes, below(10) == 0 ? "NEW USER" : "VALIDATED", wide ? 50 : 20);
  endLine(bytes);
  appendPadded(bytes, below(5) == 0 ? "ASCII" : "ANSI", 8);
  endLine(bytes);

  // Line 6: the connection in columns 1 to 20, the birth date in 21 to 28.
  int weight = static_cast<int>(below(connectionWeightTotal));
  std::size_t connection = 0;
  while (connection + 1 < std::size(connections) && weight >= connectionWeights[connection]) {
    weight -= connectionWeights[connection++];
  }
  appendPadded(bytes, connections[connection], 20);
  unsigned dayOfYear = static_cast<unsigned>(below(366));
  unsigned month = 0;
  while (dayOfYear >= static_cast<unsigned>(daysInMonth[month]))
    dayOfYear -= static_cast<unsigned>(daysInMonth[month++]);
  appendTwoDigits(bytes, month + 1);
  bytes.push_back('/');
  appendTwoDigits(bytes, dayOfYear + 1);
  bytes.push_back('/');
  appendTwoDigits(bytes, static_cast<unsigned>(below(100)));
  endLine(bytes);

  // Line 7: logons, security level, minutes, three counts the program does
  // not read, posts and e-mails, five columns each. Now and then a count the
  // host never filled in: blanks.
  auto fiveColumns = [&](std::uint64_t value) {
    if (below(50) == 0) {
      bytes.append(5, ' ');
    } else {
      appendDigits(bytes, value, 5);
    }
  };
  fiveColumns(count(5));
  appendDigits(bytes, 10 * below(10), 5);
  fiveColumns(count(5));
  appendDigits(bytes, count(3), 5);
  appendDigits(bytes, count(2), 5);
  appendDigits(bytes, count(3), 5);
  fiveColumns(count(4));
  fiveColumns(count(4));
  endLine(bytes);

  // Line 8: upload kilobytes and files, download kilobytes and files.
  appendDigits(bytes, count(10), 10);
  appendDigits(bytes, count(4), 5);
  appendDigits(bytes, count(10), 10);
  appendDigits(bytes, count(5), 5);
  endLine(bytes);

  // Line 9: the date of the last call.
  appendTwoDigits(bytes, static_cast<unsigned>(1 + below(12)));
  bytes.push_back('-');
  appendTwoDigits(bytes, static_cast<unsigned>(1 + below(28)));
  bytes.append("-2026");
  endLine(bytes);

  // Line 10: two flags, then the gender letter in column 3.
  constexpr std::string_view genders = "MMMMMMMMMMFFFFFFFmfU ";
  bytes.append(below(2) == 0 ? "  " : "YN");
  bytes.push_back(genders[below(genders.size())]);
  bytes.append(5, etx);
  endLine(bytes);

  // Lines 11 to 14: the time limit and fields the program never reads.
  appendDigits(bytes, 30 + 10 * below(10), 5);
  endLine(bytes);
  for (int line = 12; line <= 14; ++line) {
    bytes.append(wide ? 50 : 10, etx);
    endLine(bytes);
  }
}

std::string generatedUserBase(long users, std::uint64_t seed) {
  UserBaseGenerator generator(seed);
  std::string bytes;
  for (long i = 0; i < users; ++i) generator.appendRecord(bytes);
  return bytes;
}

void writeGeneratedUserBase(const std::string& path, long users, std::uint64_t seed, UserRecordLayout layout) {
  auto fail = [&](const char* what) {
    throw std::runtime_error(std::string(what) + " " + path + ": " + std::strerror(errno));
  };
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) fail("cannot create");

  constexpr std::size_t blockSize = 1 << 20;
  UserBaseGenerator generator(seed, layout);
  std::string block;
  block.reserve(blockSize + 4096);
  for (long i = 0; i < users; ++i) {
    generator.appendRecord(block);
    if (block.size() >= blockSize || i + 1 == users) {
      if (std::fwrite(block.data(), 1, block.size(), file.get()) != block.size()) fail("cannot write");
      block.clear();
    }
  }
  if (std::fclose(file.release()) != 0) fail("cannot close");
}

}  // namespace talvenmark::support
