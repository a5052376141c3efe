// Each top-ten list makes a ranking line for every record, values it and
// offers it to the ten places where it may take one.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "fields/ranking_line.h"
#include "sections/ranking_file.h"
#include "sections/top_ten_selection.h"
#include "support/temp_dir.h"
#include "support/user_base_generator.h"
#include "userbase/user_record.h"

namespace talvenmark {
namespace {

// Holds copies, since the user base the texts are cut from is gone once recordFields returns.
struct Fields {
  std::string name;
  std::string count;
};

// The name and the logons field of `users` generated records.
std::vector<Fields> recordFields(long users) {
  const std::string bytes = support::generatedUserBase(users, 1);
  std::vector<Fields> fields(static_cast<std::size_t>(users));
  std::size_t at = 0;
  for (long user = 0; user < users; ++user) {
    // Steps through all fourteen lines even though two are kept, because the next record starts
    // only where the last line ends.
    for (int line = 1; line <= 14; ++line) {
      const std::size_t end = bytes.find("\r\n", at);
      const std::string_view text = std::string_view(bytes).substr(at, end - at);
      if (line == userNameField.line) fields[static_cast<std::size_t>(user)].name = fieldText(text, userNameField);
      if (line == logonsField.line) fields[static_cast<std::size_t>(user)].count = fieldText(text, logonsField);
      // Steps over the CR LF, two bytes.
      at = end + 2;
    }
  }
  return fields;
}

void BM_RankingLines(benchmark::State& state) {
  const std::vector<Fields> fields = recordFields(4096);
  support::TempDir dir;
  support::ScopedCurrentDirectory here(dir.path());
  const RankingFile file;
  RankingLines lines;
  lines.reserve(fields.size());
  for (auto _ : state) {
    lines.clear();
    float sum = 0;
    for (const Fields& record : fields) sum += file.appendLine(lines, record.name, record.count);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * fields.size()));
}
BENCHMARK(BM_RankingLines);

// The line of each record made the fast way (0) or the portable way (1).
void BM_MakeRankingLine(benchmark::State& state) {
  const std::vector<Fields> fields = recordFields(4096);
  const auto make = state.range(0) == 0 ? makeRankingLine : makeRankingLinePortably;
  std::vector<char> lines(fields.size() * rankingLineBytes);
  for (auto _ : state) {
    char* line = lines.data();
    int whole = 0;
    for (const Fields& record : fields) {
      whole += make(record.name, record.count, line).whole();
      line += rankingLineBytes;
    }
    benchmark::DoNotOptimize(whole);
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * fields.size()));
}
BENCHMARK(BM_MakeRankingLine)->Arg(0)->Arg(1);

// The record work of a list as a walk does it: the line made, its count
// compared with the least whole count that takes a place, and the few that
// may take one valued and offered, in results of 1024 records each.
void BM_TopTenRecords(benchmark::State& state) {
  const std::vector<Fields> fields = recordFields(4096);
  support::TempDir dir;
  support::ScopedCurrentDirectory here(dir.path());
  const RankingFile file;
  RankingLines lines;
  TopTenSlots best;
  for (auto _ : state) {
    for (std::size_t record = 0; record < fields.size(); ++record) {
      if (record % 1024 == 0) {
        lines.clear();
        best.startSelection();
      }
      const float value = file.appendLine(lines, fields[record].name, fields[record].count, best.leastWholeTaking());
      if (best.takes(value)) best.offerLine(lines.last(), value);
    }
    benchmark::DoNotOptimize(best.line(1).data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * fields.size()));
}
BENCHMARK(BM_TopTenRecords);

}  // namespace
}  // namespace talvenmark
