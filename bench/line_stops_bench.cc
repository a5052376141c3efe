// Every byte of the user base is swept for its line ends once per section.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lines/line_stops.h"
#include "support/user_base_generator.h"

namespace talvenmark {
namespace {

constexpr std::size_t blockSize = 256 * 1024;

std::string recordBlock(support::UserRecordLayout layout) {
  support::UserBaseGenerator generator(1, layout);
  std::string bytes;
  while (bytes.size() < blockSize) generator.appendRecord(bytes);
  bytes.resize(blockSize + 64);
  return bytes;
}

// Sweeps a block of 256 KiB of generated user records, as a helper does.
void BM_MarkLineStops(benchmark::State& state, support::UserRecordLayout layout) {
  std::string bytes = recordBlock(layout);
  std::vector<std::uint64_t> stops(lineStopWords(blockSize));
  for (auto _ : state) benchmark::DoNotOptimize(markLineStops(bytes.data(), blockSize, false, stops.data()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * blockSize));
}
BENCHMARK_CAPTURE(BM_MarkLineStops, records264, support::UserRecordLayout::bytes264);
BENCHMARK_CAPTURE(BM_MarkLineStops, records414, support::UserRecordLayout::bytes414);

// Reads the records of a swept block for lines 1 and 7, as a top-ten list
// does.
void BM_ReadLineGroups(benchmark::State& state, support::UserRecordLayout layout) {
  std::string bytes = recordBlock(layout);
  std::vector<std::uint64_t> stops(lineStopWords(blockSize));
  markLineStops(bytes.data(), blockSize, false, stops.data());
  std::size_t records = 0;
  for (auto _ : state) {
    std::string_view lines[14];
    std::size_t at = 0;
    for (;;) {
      const std::size_t next = readLineGroup(bytes.data(), stops.data(), at, blockSize - 1, 14, 0x41, lines, 32767);
      if (next == std::string_view::npos) break;
      benchmark::DoNotOptimize(lines[6].data());
      at = next;
      ++records;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * blockSize));
  state.counters["records"] = benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_ReadLineGroups, records264, support::UserRecordLayout::bytes264);
BENCHMARK_CAPTURE(BM_ReadLineGroups, records414, support::UserRecordLayout::bytes414);

}  // namespace
}  // namespace talvenmark
