#pragma once

#include "run/date.h"
#include "run/run_config.h"

namespace talvenmark {

class BulletinPair;
class Console;

// What a section works with: the console, the configuration, the open
// bulletin pair with its header written, and today's date.
struct RunContext {
  Console& console;
  const RunConfig& config;
  BulletinPair& bulletins;
  Date today;
};

}  // namespace talvenmark
