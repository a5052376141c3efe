#include "userbase/user_record.h"

namespace talvenmark {

std::string blankControls(std::string_view text) {
  std::string clean;
  blankControls(text, clean);
  return clean;
}

void blankControls(std::string_view text, std::string& clean) {
  clean.assign(text);
  for (char& c : clean) {
    auto code = static_cast<unsigned char>(c);
    if (code < 32 || code == 127) c = ' ';
  }
}

}  // namespace talvenmark
