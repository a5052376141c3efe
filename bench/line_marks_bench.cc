// Every byte of the user base is swept for its line ends once per section.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lines/line_marks.h"
#include "support/user_base_generator.h"

namespace talvenmark {
namespace {

// Marks a block of 256 KiB of generated user records, as a helper does.
void BM_MarkLineStops(benchmark::State& state, support::UserRecordLayout layout) {
  constexpr std::size_t size = 256 * 1024;
  support::UserBaseGenerator generator(1, layout);
  std::string bytes;
  while (bytes.size() < size) generator.appendRecord(bytes);
  bytes.resize(size + 64);
  std::vector<std::uint32_t> marks(lineMarkRoom(size + 64));
  for (auto _ : state) benchmark::DoNotOptimize(markLineStops(bytes.data(), size, marks.data(), marks.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK_CAPTURE(BM_MarkLineStops, records264, support::UserRecordLayout::bytes264);
BENCHMARK_CAPTURE(BM_MarkLineStops, records414, support::UserRecordLayout::bytes414);

}  // namespace
}  // namespace talvenmark
