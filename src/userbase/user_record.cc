#include "userbase/user_record.h"

namespace talvenmark {

std::string blankControls(std::string_view text) {
  std::string clean(text);
  for (char& c : clean) {
    auto code = static_cast<unsigned char>(c);
    if (code < 32 || code == 127) c = ' ';
  }
  return clean;
}

}  // namespace talvenmark
