// The user base is read from start to end once for every section, eleven
// times in a full run: this is where the program spends its time.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/temp_dir.h"
#include "userbase/user_base_reader.h"

namespace talvenmark {
namespace {

// A user base of `records` records shaped like the host's: ETX-padded text
// fields, counts in fixed columns, CR LF line ends.
class GeneratedUserBase {
 public:
  explicit GeneratedUserBase(int records) {
    std::string bytes;
    const std::string etx(1, '\x03');
    for (int i = 0; i < records; ++i) {
      auto field = [&](std::string text, std::size_t width) {
        text.resize(std::max(text.size(), width), '\x03');
        bytes += text + "\r\n";
      };
      field("USER NUMBER " + std::to_string(i), 25);
      field("Some City", 20);
      field("555-0199", 12);
      field("NEW USER", 20);
      field("ANSI", 8);
      field("14400 V.32bis" + std::string(7, '\x03') + "03/15/70", 28);
      field(std::to_string(i % 997) + "\x03\x03" + std::string(8, ' ') + std::to_string(i % 5000), 40);
      field(std::to_string(i * 7) + "\x03\x03\x03\x03" + std::to_string(i % 300), 30);
      field("12-01-2026", 10);
      field(i % 2 ? "  M" : "  F", 8);
      for (int line = 11; line <= 14; ++line) field("", 10);
    }
    testing::writeFile(path(), bytes);
    size_ = bytes.size();
  }

  std::string path() const { return dir_.file("USER.DAT"); }
  std::size_t size() const { return size_; }

 private:
  testing::TempDir dir_;
  std::size_t size_ = 0;
};

long peakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_WalkUserBase(benchmark::State& state) {
  GeneratedUserBase userBase(static_cast<int>(state.range(0)));
  const long residentBefore = peakResidentKilobytes();
  for (auto _ : state) {
    std::size_t characters = 0;
    walkUserBase(userBase.path(), [&](int, std::string_view line) { characters += line.size(); });
    benchmark::DoNotOptimize(characters);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * userBase.size()));
  // The walk keeps one line; its peak memory must not grow with the file.
  state.counters["peak_rss_growth_kb"] = static_cast<double>(peakResidentKilobytes() - residentBefore);
}
BENCHMARK(BM_WalkUserBase)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvenmark
