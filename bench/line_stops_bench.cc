// Every byte of the user base is swept for its line ends once per section.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lines/line_stops.h"
#include "lines/read_ahead_helpers.h"
#include "support/user_base_generator.h"

namespace talvenmark {
namespace {

constexpr std::size_t blockSize = ReadAheadHelpers::blockSize;

std::string recordBlock(support::UserRecordLayout layout) {
  support::UserBaseGenerator generator(1, layout);
  std::string bytes;
  while (bytes.size() < blockSize) generator.appendRecord(bytes);
  bytes.resize(blockSize + 64);
  return bytes;
}

// The stops of a block, in memory of their own.
struct Stops {
  std::vector<std::uint64_t> bits = std::vector<std::uint64_t>(lineStopWords(blockSize));
  LineStops stops() { return {bits.data()}; }
};

// Sweeps a block of 256 KiB of generated user records, as a helper does.
void BM_MarkLineStops(benchmark::State& state, support::UserRecordLayout layout) {
  std::string bytes = recordBlock(layout);
  Stops stops;
  for (auto _ : state) benchmark::DoNotOptimize(markLineStops(bytes.data(), blockSize, false, stops.stops()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * blockSize));
}
BENCHMARK_CAPTURE(BM_MarkLineStops, records264, support::UserRecordLayout::bytes264);
BENCHMARK_CAPTURE(BM_MarkLineStops, records414, support::UserRecordLayout::bytes414);

// Reads the records of a swept block for lines 1 and 7, as a top-ten list
// does, each by the shape of the one before or each by itself.
void BM_ReadLineGroups(benchmark::State& state, support::UserRecordLayout layout, bool byShape) {
  std::string bytes = recordBlock(layout);
  Stops stops;
  markLineStops(bytes.data(), blockSize, false, stops.stops());
  std::size_t records = 0;
  for (auto _ : state) {
    std::string_view lines[14];
    std::size_t at = 0;
    LineGroupShape shape;
    for (;;) {
      const std::size_t next = readLineGroup(bytes.data(), stops.stops(), at, blockSize - 1, 14, 0x41, lines, 32767,
                                             byShape ? &shape : nullptr);
      if (next == std::string_view::npos) break;
      benchmark::DoNotOptimize(lines[6].data());
      at = next;
      ++records;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * blockSize));
  state.counters["records"] = benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_ReadLineGroups, records264, support::UserRecordLayout::bytes264, true);
BENCHMARK_CAPTURE(BM_ReadLineGroups, records414, support::UserRecordLayout::bytes414, true);
BENCHMARK_CAPTURE(BM_ReadLineGroups, records264EachByItself, support::UserRecordLayout::bytes264, false);

}  // namespace
}  // namespace talvenmark
