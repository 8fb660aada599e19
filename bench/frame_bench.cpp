// Building the largest message frame: two-line blocks whose characters all
// change colour, as many as fit just under the 20000 bytes of the buffer.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Frames.h"

namespace {

// 63 characters a line, each behind a colour marker (252 of the 255
// characters a stored line keeps); line 2 never shares line 1's colour, so
// every character of the frame is preceded by a colour code.
std::string ColourfulLine(int shift) {
  static const char* markers[] = {"^R^", "^G^", "^Y^"};
  std::string s;
  for (int i = 0; i < 63; ++i) {
    s += markers[(i + shift) % 3];
    s += static_cast<char>('A' + i % 26);
  }
  return s;
}

std::vector<std::string> LargestList(std::size_t& frameBytes) {
  const std::string block =
      "DoubleOpen,Centered,0 Pauses," + ColourfulLine(0) + "$#$" + ColourfulLine(2);
  std::vector<std::string> lines;
  TTxBuffer buf;
  TBlock send;
  for (;;) {
    lines.push_back(block);
    if (!BuildMessageFrame(buf, lines, 255, 32, send)) {
      lines.pop_back();
      break;
    }
  }
  BuildMessageFrame(buf, lines, 255, 32, send);
  frameBytes = buf.Length();
  return lines;
}

void BM_LargestMessageFrame(benchmark::State& state) {
  std::size_t frameBytes = 0;
  const std::vector<std::string> lines = LargestList(frameBytes);
  TTxBuffer buf;
  TBlock send;
  for (auto _ : state) {
    const bool ok = BuildMessageFrame(buf, lines, 255, 32, send);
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
