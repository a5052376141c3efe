/*
 * Uses localtime_r, which fills the caller's struct, not a shared one.
 */
#include "base/system/date.h"

namespace talvenmark {

std::tm localCalendar(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  return local;
}

}  // namespace talvenmark
