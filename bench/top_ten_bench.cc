// Each top-ten list makes a ranking line for every record and values it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "sections/ranking_file.h"
#include "support/temp_dir.h"
#include "support/user_base_generator.h"
#include "userbase/user_record.h"

namespace talvenmark {
namespace {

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
    for (int line = 1; line <= 14; ++line) {
      const std::size_t end = bytes.find("\r\n", at);
      const std::string_view text = std::string_view(bytes).substr(at, end - at);
      if (line == userNameField.line) fields[static_cast<std::size_t>(user)].name = fieldText(text, userNameField);
      if (line == logonsField.line) fields[static_cast<std::size_t>(user)].count = fieldText(text, logonsField);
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

}  // namespace
}  // namespace talvenmark
