#include "base/patience.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace talvenmark {
namespace {

using namespace std::chrono_literals;

// What the tries give, in order, and what comes of them: the first that is
// not 0, or 0 once the patience is over, having tried at least once.
TEST(TryWithPatience, GivesTheFirstAnswerThatIsNotNoughtOrNoughtWhenPatienceIsOver) {
  struct Case {
    std::string what;
    std::chrono::milliseconds patience;
    std::vector<int> answers;  // the last repeats for ever
    int given;
    std::size_t tries;
  } cases[] = {
      {"had at once", 0ms, {1}, 1, 1},
      {"refused at once", 10s, {-1}, -1, 1},
      {"no patience, tried once", 0ms, {0}, 0, 1},
      {"had on the third try", 10s, {0, 0, 1}, 1, 3},
      {"refused after waiting", 10s, {0, 0, 0, -1}, -1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::size_t tries = 0;
    const int given = tryWithPatience(c.patience, [&] { return c.answers[std::min(tries++, c.answers.size() - 1)]; });
    EXPECT_EQ(given, c.given);
    EXPECT_EQ(tries, c.tries);
  }
}

}  // namespace
}  // namespace talvenmark
