// Sending the largest message frame over the real port component: to a
// loopback sign over TCP and to a pseudo-terminal that is read at once. The
// time reported is what the send took beyond the waits it must make (the two
// 2-second waits of the network link, as their 55 ms ticks fall); the
// counter longest_gap_ms is the longest gap between two shots of a 10 ms
// timer of the window while the frame went out.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "ApdPort.h"
#include "LargestFrame.h"
#include "LoopbackSign.h"
#include "Pty.h"
#include "QtEventPump.h"
#include "SettingsFile.h"
#include "TempDir.h"
#include "Transmitter.h"
#include "WatchedPort.h"

namespace {

constexpr int NetworkPort = 5;
constexpr int SerialPort = 1;

class TQuietUi : public TSendUi {
 public:
  void ShowSendingWindow() override {}
  void HideSendingWindow() override {}
  void ShowMessage(const std::string&) override {}
};

// The end of a 2-second wait that starts at `startMs` of the pump's clock.
std::int64_t WaitEnd(std::int64_t startMs) {
  return (startMs / TSignLink::TickMs + TSignLink::WaitTicks + 1) * TSignLink::TickMs;
}

struct TOneSend {
  double beyondWaitsMs = 0;
  double longestGapMs = 0;
};

TOneSend SendOnce(const TTxBuffer& frame, int comPort, const std::string& service) {
  TApdWinsockPort real;
  TQtEventPump pump;
  TWatchedPort port(real, &pump);
  TQuietUi ui;
  TSignLink link(port, pump, ui);
  TBComm comm;
  comm.Port = comPort;
  comm.Baud = 115200;
  comm.IP = TLoopbackSign::Address;
  link.ConfigureAtStart(comm);
  real.SetWsPort(service);
  TTxBuffer buf;
  buf.CopyFrom(frame);

  QElapsedTimer gapClock;
  std::int64_t lastShot = -1, longestGap = 0;
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    const std::int64_t now = gapClock.nsecsElapsed();
    if (lastShot >= 0) longestGap = std::max(longestGap, now - lastShot);
    lastShot = now;
  });
  gapClock.start();
  timer.start(10);

  QElapsedTimer total;
  total.start();
  if (link.Send(comm, buf, nullptr) != TSendResult::Sent) throw std::runtime_error("send failed");
  const double totalMs = static_cast<double>(total.nsecsElapsed()) / 1e6;
  timer.stop();

  double mandated = 0;
  if (comPort == NetworkPort) {
    // The first wait starts as the port opens (the frame is ready), the
    // second once the last piece has drained.
    std::int64_t drained = -1;
    for (const auto& e : port.log)
      if (!e.queued && e.pending == 0) drained = e.at;
    mandated = static_cast<double>(WaitEnd(port.openedAt) - port.openedAt) +
               static_cast<double>(WaitEnd(drained) - drained);
  }
  return {totalMs - mandated, static_cast<double>(longestGap) / 1e6};
}

TTxBuffer LargestFrame() {
  std::size_t bytes = 0;
  const std::vector<std::string> lines = LargestList(bytes);
  TTxBuffer buf;
  TBlock send;
  if (!BuildMessageFrame(buf, lines, 255, 32, send)) throw std::runtime_error("no frame");
  return buf;
}

// The two signs: a loopback listener that reads everything, and a pty that
// is read at once.
struct TTcpSign {
  TLoopbackSign sign;
  std::string Service() const { return sign.Port(); }
  std::string Received(std::size_t) const {
    sign.WaitClosed(5000);
    return sign.Received();
  }
};

struct TPtySignOnCom {
  TSettingsFile ini;
  TPtySign pty;
  TPtySignOnCom() { pty.NameAsCom(SerialPort); }
  std::string Service() const { return "telnet"; }
  std::string Received(std::size_t n) const {
    pty.WaitFor(n, 5000);
    return pty.Received();
  }
};

template <class TSign>
void SendLargestFrame(benchmark::State& state, int comPort) {
  const TTxBuffer frame = LargestFrame();
  const std::string bytes(reinterpret_cast<const char*>(frame.Data()), frame.Length());
  double longestGap = 0;
  for (auto _ : state) {
    TSign sign;
    const TOneSend one = SendOnce(frame, comPort, sign.Service());
    if (sign.Received(bytes.size()) != bytes) state.SkipWithError("the frame did not arrive whole");
    longestGap = std::max(longestGap, one.longestGapMs);
    state.SetIterationTime(one.beyondWaitsMs / 1000.0);
  }
  state.counters["frame_bytes"] = static_cast<double>(frame.Length());
  state.counters["longest_gap_ms"] = longestGap;
}

void BM_LargestFrameOverLoopbackTcp(benchmark::State& state) { SendLargestFrame<TTcpSign>(state, NetworkPort); }
BENCHMARK(BM_LargestFrameOverLoopbackTcp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LargestFrameOverPty(benchmark::State& state) { SendLargestFrame<TPtySignOnCom>(state, SerialPort); }
BENCHMARK(BM_LargestFrameOverPty)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  // The pty is named in a settings file of the run's own.
  static TTempDir config;
  setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
