#pragma once

#include <memory>
#include <string>

#include "base/thread_pool.h"
#include "lines/read_ahead_helpers.h"
#include "userbase/user_base.h"

namespace talvenmark::support {

// The user base at `path` read ahead by every thread of `threads`, however
// small the file and however few they are, the helpers working its records:
// helpers sure to run, for a floor that does not know the reading engine.
inline std::unique_ptr<UserBase> userBaseWithHelpers(const std::string& path, ThreadPool& threads) {
  return std::make_unique<UserBase>(path, std::make_unique<ReadAheadHelpers>(threads, 0, 1));
}

}  // namespace talvenmark::support
