/*
 * Runs option words through CommandTail::fromArguments, the way a program's arguments arrive, and
 * checks which one acts, whether anything else stands beside it, and what is said of the later
 * ones. Each case of the first test puts both questions to the same tail.
 */
#include "run/standalone_option.h"

#include <gtest/gtest.h>

#include <vector>

#include "run/command_tail.h"

namespace talvenmark {
namespace {

// The program's name goes in front, as in a real argv, and is counted in the size; the cases
// expect it not to show up as a word. The pointers are to string literals, so they outlive the
// local vector.
CommandTail typed(const std::vector<const char*>& words) {
  std::vector<const char*> argv = {"talvenmark-stats"};
  argv.insert(argv.end(), words.begin(), words.end());
  return CommandTail::fromArguments(static_cast<int>(argv.size()), argv.data());
}

TEST(StandaloneOption, TheFirstActsWhereverItStands) {
  struct Case {
    std::vector<const char*> words;
    StandaloneOption option;
    // True for an empty command line too, and for {"", "--check", "  "}, whose other words are
    // blank. "--help " is a different matter: its blank belongs to the word, which is then no
    // option.
    bool onlyOptions;
  } cases[] = {
      {{"--help"}, StandaloneOption::help, true},
      {{"-h"}, StandaloneOption::help, true},
      {{"-?"}, StandaloneOption::help, true},
      {{"/?"}, StandaloneOption::help, true},
      {{"--version"}, StandaloneOption::version, true},
      {{"--check"}, StandaloneOption::check, true},
      {{}, StandaloneOption::none, true},
      {{"/1", "/2"}, StandaloneOption::none, false},
      {{"--help", "/1"}, StandaloneOption::help, false},
      {{"/1", "--version"}, StandaloneOption::version, false},
      {{"/1", "/2", "--check"}, StandaloneOption::check, false},
      {{"--check", "--help"}, StandaloneOption::check, true},
      {{"--help", "--check"}, StandaloneOption::help, true},
      {{"", "--check", "  "}, StandaloneOption::check, true},
      // Only as typed, a word of its own.
      {{"--HELP"}, StandaloneOption::none, false},
      {{"-H"}, StandaloneOption::none, false},
      {{"--help "}, StandaloneOption::none, false},
      {{" --help"}, StandaloneOption::none, false},
      {{"/? "}, StandaloneOption::none, false},
      {{"-help"}, StandaloneOption::none, false},
      {{"--versions"}, StandaloneOption::none, false},
      {{"/CHECK"}, StandaloneOption::none, false},
      {{"--check=yes"}, StandaloneOption::none, false},
  };
  for (const auto& c : cases) {
    const CommandTail tail = typed(c.words);
    // Copied into strings because a const char* would be printed with its address.
    SCOPED_TRACE(::testing::PrintToString(std::vector<std::string>(c.words.begin(), c.words.end())));
    EXPECT_EQ(standaloneOption(tail), c.option);
    EXPECT_EQ(holdsOnlyStandaloneOptions(tail), c.onlyOptions);
  }
}

// A single option gives no line, whatever switches surround it. In the second call /1 is passed
// over, and both lines name --check, not the option just before.
TEST(StandaloneOption, EveryOneAfterTheFirstIsSaidToDoNothing) {
  EXPECT_EQ(ignoredOptionWarnings(typed({"/1", "--check", "/2"})), std::vector<std::string>{});
  EXPECT_EQ(ignoredOptionWarnings(typed({"--check", "/1", "-h", "--version"})),
            (std::vector<std::string>{
                "-h ignored: --check came first, and only one of --check, --help and --version acts",
                "--version ignored: --check came first, and only one of --check, --help and --version acts",
            }));
}

}  // namespace
}  // namespace talvenmark
