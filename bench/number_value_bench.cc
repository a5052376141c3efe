#include <benchmark/benchmark.h>

#include <string_view>

#include "bulletin/number_value.h"

namespace {

// The texts a top-ten list reads once per user record: the 10-character count
// field, often blank, and the birthday section's years.
void numberValueOf(benchmark::State& state, std::string_view text) {
  for (auto _ : state) benchmark::DoNotOptimize(talvenmark::numberValue(text));
}

BENCHMARK_CAPTURE(numberValueOf, countField, std::string_view("1234      "));
BENCHMARK_CAPTURE(numberValueOf, fullCountField, std::string_view("4294967295"));
BENCHMARK_CAPTURE(numberValueOf, blankCountField, std::string_view("          "));
BENCHMARK_CAPTURE(numberValueOf, year, std::string_view("1970"));
BENCHMARK_CAPTURE(numberValueOf, fraction, std::string_view("1.5E3"));

}  // namespace
