/*
 * Runs a table of command lines through standaloneOption and compares each result with the
 * expected option; versionLine is not exercised here.
 */
#include "run/standalone_option.h"

#include <gtest/gtest.h>

#include <vector>

namespace talvenmark {
namespace {

TEST(StandaloneOption, CountsOnlyAsTheWholeCommandLine) {
  // The near misses that must give none differ by letter case, a space before or after, a missing
  // dash or one extra letter. A second word gives none too, even where both words are options.
  struct Case {
    std::vector<const char*> argv;
    StandaloneOption option;
  } cases[] = {
      {{"talvenmark-stats", "--help"}, StandaloneOption::help},
      {{"talvenmark-stats", "--version"}, StandaloneOption::version},
      {{"talvenmark-stats"}, StandaloneOption::none},
      {{"talvenmark-stats", "--help", "/1"}, StandaloneOption::none},
      {{"talvenmark-stats", "/1", "--version"}, StandaloneOption::none},
      {{"talvenmark-stats", "--help", "--version"}, StandaloneOption::none},
      {{"talvenmark-stats", "--HELP"}, StandaloneOption::none},
      {{"talvenmark-stats", "--help "}, StandaloneOption::none},
      {{"talvenmark-stats", " --help"}, StandaloneOption::none},
      {{"talvenmark-stats", "-h"}, StandaloneOption::help},
      {{"talvenmark-stats", "-?"}, StandaloneOption::help},
      {{"talvenmark-stats", "/?"}, StandaloneOption::help},
      {{"talvenmark-stats", "/?", "/1"}, StandaloneOption::none},
      {{"talvenmark-stats", "-H"}, StandaloneOption::none},
      {{"talvenmark-stats", "/? "}, StandaloneOption::none},
      {{"talvenmark-stats", "-help"}, StandaloneOption::none},
      {{"talvenmark-stats", "--versions"}, StandaloneOption::none},
      {{"talvenmark-stats", "--check"}, StandaloneOption::check},
      {{"talvenmark-stats", "--check", "/1"}, StandaloneOption::none},
      {{"talvenmark-stats", "/CHECK"}, StandaloneOption::none},
  };
  for (const auto& c : cases) {
    // The vector holds the program name as well, so {"talvenmark-stats", "--help"} passes an argc
    // of 2. No null pointer follows the last word, so the function must not read argv[argc].
    EXPECT_EQ(standaloneOption(static_cast<int>(c.argv.size()), c.argv.data()), c.option)
        << ::testing::PrintToString(std::vector<std::string>(c.argv.begin(), c.argv.end()));
  }
}

}  // namespace
}  // namespace talvenmark
