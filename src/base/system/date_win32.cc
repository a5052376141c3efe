/*
 * Uses localtime_s, whose Windows form takes the result before the time.
 */
#include "base/system/date.h"

namespace talvenmark {

std::tm localCalendar(std::time_t time) {
  std::tm local{};
  localtime_s(&local, &time);
  return local;
}

}  // namespace talvenmark
