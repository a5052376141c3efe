/*
 * Reads today's local calendar date and writes dates out as MM-DD-YYYY.
 */
#include "base/date.h"

#include <cstdio>
#include <ctime>

namespace talvenmark {

std::string Date::text() const {
  char text[16];
  // The remainders cap the widths: even -99--99--9999 takes 13 characters plus the terminator.
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", month % 100, day % 100, year % 10000);
  return text;
}

Date Date::today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace talvenmark
