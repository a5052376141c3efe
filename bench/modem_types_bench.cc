// The modem chart looks at line 6 of every record for its speed texts.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "sections/modem_types.h"
#include "support/user_base_generator.h"

namespace talvenmark {
namespace {

// Line 6 of `users` generated records.
std::vector<std::string> connectionLines(long users) {
  const std::string bytes = support::generatedUserBase(users, 1);
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (long user = 0; user < users; ++user) {
    for (int line = 1; line <= 14; ++line) {
      const std::size_t end = bytes.find("\r\n", at);
      if (line == 6) lines.push_back(bytes.substr(at, end - at));
      at = end + 2;
    }
  }
  return lines;
}

void BM_AddSpeedTexts(benchmark::State& state) {
  const std::vector<std::string> lines = connectionLines(4096);
  for (auto _ : state) {
    ModemCounts counts{};
    for (const std::string& line : lines) addSpeedTexts(line, counts);
    benchmark::DoNotOptimize(counts);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * lines.size()));
}
BENCHMARK(BM_AddSpeedTexts);

}  // namespace
}  // namespace talvenmark
