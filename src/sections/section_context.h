#pragma once

#include <string>

#include "base/date.h"

namespace talvenmark {

class BulletinPair;
class Console;

// What a section is given: the console, the open bulletin pair with its
// header written, the path of the user base it walks, and today's date.
struct SectionContext {
  Console& console;
  BulletinPair& bulletins;
  const std::string& userBasePath;
  Date today;
};

}  // namespace talvenmark
