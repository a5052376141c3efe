#include "support/hostile_user_base.h"

#include <cstdio>
#include <string_view>
#include <utility>

namespace talvenmark::support {

namespace {

// A line of fields, each placed from its 1-based column, the gaps filled
// with the host's ETX padding. The padding also keeps a lone LF from being
// the last character before the line's CR, where the line rule would take
// the CR into the line.
std::string placed(std::initializer_list<std::pair<std::size_t, std::string_view>> fields) {
  std::string line;
  for (const auto& [column, text] : fields) {
    line.resize(column - 1, '\x03');
    line += text;
  }
  return line + "\x03";
}

}  // namespace

std::string hostileUserBase(const Date& today) {
  char birthDate[16];
  std::snprintf(birthDate, sizeof birthDate, "%02d/%02d/%02d", today.month, today.day, (today.year - 30) % 100);
  std::string userBase;
  for (std::size_t user = 0; user < hostileNames.size(); ++user) {
    const std::string lines[14] = {
        placed({{1, hostileNames[user]}}),
        "",
        "",
        "",
        "",
        placed({{1, "28800 V.34"}, {21, birthDate}}),
        placed({{1, "1\x1B[2J"}, {11, "7\x01L\x01P"}, {31, "3\x07\x08\x7F\x01"}, {36, "4\n\x1B[H"}}),
        placed({{1, "12\x1B[1;1H\x07"}, {11, "5\x08\x08\x08"}, {16, "99\x01L\x1B]0;x"}, {26, "8\x7F\x7F\x7F\x7F"}}),
        "",
        user % 2 == 0 ? "  M" : "  F",
        "",
        "",
        "",
        "",
    };
    for (const std::string& line : lines) userBase += line + "\r\n";
  }
  return userBase;
}

}  // namespace talvenmark::support
