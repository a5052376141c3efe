/*
 * Formats a calendar day and takes today's from the system clock.
 */
#include "base/system/date.h"

#include <cstdio>

namespace talvenmark {

std::string Date::text() const {
  char text[16];
  // The remainders bound each field's width, so that the text fits its 16 bytes.
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", month % 100, day % 100, year % 10000);
  return text;
}

Date Date::today() {
  const std::tm local = localCalendar(std::time(nullptr));
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace talvenmark
