#pragma once

#include <ctime>
#include <string>

namespace talvenmark {

// A calendar day. Today's date comes into the run from outside, so that the
// run itself can be tried on any day.
struct Date {
  int year;
  int month;
  int day;

  // The date as MM-DD-YYYY, leading zeros kept.
  std::string text() const;

  // The local date of the system clock.
  static Date today();
};

// `time` in the local calendar, by the system's own call.
std::tm localCalendar(std::time_t time);

}  // namespace talvenmark
