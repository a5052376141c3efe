// The user base is read from start to end once for every section of a run:
// this is where the program spends its time.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/thread_pool.h"
#include "lines/read_ahead_helpers.h"
#include "support/temp_dir.h"
#include "support/user_base_generator.h"
#include "userbase/record_walk.h"
#include "userbase/user_base.h"

namespace talvenmark {
namespace {

// A generated user base in a temporary directory, removed afterwards.
class GeneratedUserBase {
 public:
  explicit GeneratedUserBase(long users) {
    support::writeGeneratedUserBase(path(), users, 1);
    size_ = std::filesystem::file_size(path());
  }

  std::string path() const { return dir_.file("USER.DAT"); }
  std::uintmax_t size() const { return size_; }

 private:
  support::TempDir dir_;
  std::uintmax_t size_ = 0;
};

// The characters of the lines a walk looks at.
struct Characters {
  std::size_t count = 0;
  void clear() { count = 0; }
};

std::size_t walkCharacters(const UserBase& userBase, UserLines lines) {
  std::size_t characters = 0;
  walkUserBase<Characters>(
      userBase, lines,
      [lines](const RecordLines& record, Characters& taken) {
        for (int line = 1; line <= userRecordLines; ++line) {
          if (lines.has(line)) taken.count += record.line(line).size();
        }
      },
      [&](const Characters& taken) { characters += taken.count; });
  return characters;
}

long peakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_WalkUserBase(benchmark::State& state) {
  GeneratedUserBase userBase(static_cast<long>(state.range(0)));
  ThreadPool threads(ReadAheadHelpers::forThisMachine());
  const UserBase walked(userBase.path(), std::make_unique<ReadAheadHelpers>(threads));
  const long residentBefore = peakResidentKilobytes();
  for (auto _ : state) benchmark::DoNotOptimize(walkCharacters(walked, UserLines::all()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * userBase.size()));
  // The walk keeps one line; its peak memory must not grow with the file.
  state.counters["peak_rss_growth_kb"] = static_cast<double>(peakResidentKilobytes() - residentBefore);
}
BENCHMARK(BM_WalkUserBase)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A section looks at one or two lines of the fourteen and steps over the
// rest.
void BM_WalkUserBaseForOneLine(benchmark::State& state) {
  GeneratedUserBase userBase(static_cast<long>(state.range(0)));
  ThreadPool threads(ReadAheadHelpers::forThisMachine());
  const UserBase walked(userBase.path(), std::make_unique<ReadAheadHelpers>(threads));
  for (auto _ : state) benchmark::DoNotOptimize(walkCharacters(walked, {genderField.line}));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * userBase.size()));
}
BENCHMARK(BM_WalkUserBaseForOneLine)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvenmark
