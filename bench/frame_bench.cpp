// Building the largest message frame (see LargestFrame.h).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Frames.h"
#include "LargestFrame.h"

namespace {

void BM_LargestMessageFrame(benchmark::State& state) {
  std::size_t frameBytes = 0;
  // LargestList builds a frame for each list length it tries, so it runs once, ahead of the timed
  // loop.
  const std::vector<std::string> lines = LargestList(frameBytes);
  TTxBuffer buf;
  TBlock send;
  for (auto _ : state) {
    const bool ok = BuildMessageFrame(buf, lines, 255, 32, send);
    // Consuming the result and the data pointer keeps the compiler from discarding the build as
    // unused work.
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(buf.Data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frameBytes));
  state.counters["blocks"] = static_cast<double>(lines.size());
  state.counters["frame_bytes"] = static_cast<double>(frameBytes);
}
BENCHMARK(BM_LargestMessageFrame);

}  // namespace

BENCHMARK_MAIN();
