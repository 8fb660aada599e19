// Reading and writing back 10,000 stored block lines.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "OrnGlob.h"

namespace {

std::vector<std::string> StoredLines() {
  std::vector<std::string> lines;
  lines.reserve(10000);
  const std::string texts[] = {
      "Hi",
      "^R^HELLO ^G^WORLD ^F^now^F^ at |TIME| on |DATE|",
      std::string(255, 'x'),
      "a,b,c,d ^Y^with, commas",
  };
  for (int i = 0; i < 10000; ++i) {
    TBlock b;
    // Types count from 1, so the remainder is shifted to run from 1 to BlockTypeCount.
    b.BlockType = 1 + i % BlockTypeCount;
    b.Centered = CanCenter(b.BlockType) && i % 2 == 0;
    b.Pauses = i % 256;
    b.Line1 = texts[i % 4];
    if (IsDoubleLine(b.BlockType)) b.Line2 = texts[(i + 1) % 4];
    lines.push_back(b.FormatLine());
  }
  return lines;
}

void BM_ParseAndFormatLines(benchmark::State& state) {
  const std::vector<std::string> lines = StoredLines();
  std::size_t bytes = 0;
  // Only the stored input is counted, once per pass; the text written back adds nothing to the
  // byte rate.
  for (const auto& l : lines) bytes += l.size();
  TBlock b;
  for (auto _ : state) {
    for (const auto& line : lines) {
      b.ParseLine(line);
      // A new string is made for each line, so its construction is part of the measured time.
      std::string out = b.FormatLine();
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ParseAndFormatLines)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
