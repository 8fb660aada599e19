// The whole send sequence over the real port component: a pseudo-terminal on
// the serial link and a loopback listener on the network link.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "ApdPort.h"
#include "IniFile.h"
#include "LoopbackSign.h"
#include "Pty.h"
#include "QtEventPump.h"
#include "TempDir.h"
#include "Transmitter.h"
#include "SettingsFile.h"

namespace {

// Passes every call to the real port and notes what the transmitter asked
// and what the real port answered.
class TWatchedPort : public TPort {
 public:
  explicit TWatchedPort(TPort& real) : real_(real) {}
  struct TEvent {
    bool queued;          // else a question for OutputPending
    std::size_t pending;  // the real port's answer
  };
  std::vector<TEvent> log;

  void SetDeviceLayer(TDeviceLayer l) override { real_.SetDeviceLayer(l); }
  TDeviceLayer DeviceLayer() const override { return real_.DeviceLayer(); }
  void SetWsAddress(const std::string& a) override { real_.SetWsAddress(a); }
  std::string WsAddress() const override { return real_.WsAddress(); }
  void SetWsPort(const std::string& s) override { real_.SetWsPort(s); }
  void SetTelnetProcessing(bool on) override { real_.SetTelnetProcessing(on); }
  void SetBaud(int b) override { real_.SetBaud(b); }
  void SetComNumber(int n) override { real_.SetComNumber(n); }
  void Open() override { real_.Open(); }
  void Close() override { real_.Close(); }
  bool IsOpen() const override { return real_.IsOpen(); }
  void QueueOutputByte(std::uint8_t b) override {
    real_.QueueOutputByte(b);
    log.push_back({true, 0});
  }
  std::size_t OutputPending() const override {
    const std::size_t n = real_.OutputPending();
    const_cast<TWatchedPort*>(this)->log.push_back({false, n});
    return n;
  }
  bool LinkFailed() const override { return real_.LinkFailed(); }

  // Per run of queued bytes: its length, whether the port had reported
  // nothing pending right before it (for all but the first run), and
  // whether the real port reported bytes pending right after it.
  struct TRun {
    std::size_t length = 0;
    bool afterDrain = false;
    bool pendingAfter = false;
  };
  std::vector<TRun> Runs() const {
    std::vector<TRun> runs;
    const TEvent* lastAnswer = nullptr;
    for (std::size_t i = 0; i < log.size(); ++i) {
      if (log[i].queued) {
        if (i == 0 || !log[i - 1].queued) {
          runs.push_back({});
          runs.back().afterDrain = lastAnswer && lastAnswer->pending == 0;
        }
        ++runs.back().length;
      } else {
        if (i > 0 && log[i - 1].queued) runs.back().pendingAfter = log[i].pending > 0;
        lastAnswer = &log[i];
      }
    }
    return runs;
  }

 private:
  TPort& real_;
};

class TUiStub : public TSendUi {
 public:
  std::vector<std::string> events;
  void ShowSendingWindow() override { events.push_back("show"); }
  void HideSendingWindow() override { events.push_back("hide"); }
  void ShowMessage(const std::string& text) override { events.push_back("message: " + text); }
};

struct TLink {
  TApdWinsockPort real;
  TWatchedPort port{real};
  TQtEventPump pump;
  TUiStub ui;
  TSignLink link{port, pump, ui};
  TTxBuffer buf;
  std::int64_t elapsedMs = 0;

  TSendResult Send(const TBComm& comm, const std::string& frame) {
    QElapsedTimer t;
    t.start();
    link.Configure(comm);
    const TSendResult r = link.Send(comm, buf, [&](TTxBuffer& b) {
      b.Empty();
      b.AppendText(frame);
      return !b.TooLarge();
    });
    elapsedMs = t.elapsed();
    return r;
  }
};

// Every byte value but 0x00 (which no frame holds), then more: 0xFF, CR
// before a byte other than LF, and the frame's own head and end bytes.
std::string AllBytes(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; s.size() < n; ++i) s += static_cast<char>(1 + i % 255);
  return s;
}

TBComm Comm(int port, int baud = 9600) {
  TBComm c;
  c.Port = port;
  c.Baud = baud;
  c.IP = TLoopbackSign::Address;
  return c;
}

std::vector<std::size_t> Lengths(const std::vector<TWatchedPort::TRun>& runs) {
  std::vector<std::size_t> v;
  for (const auto& r : runs) v.push_back(r.length);
  return v;
}

}  // namespace

TEST(SerialLink, A450ByteFrameGoesOutAs200And200And50EachDrainedUnchanged) {
  TSettingsFile ini;
  TPtySign pty;
  pty.NameAsCom(2);
  TLink l;
  const std::string frame = AllBytes(450);
  ASSERT_NE(frame.find("\r\x0e"), std::string::npos);
  ASSERT_NE(frame.find('\xff'), std::string::npos);

  EXPECT_EQ(l.Send(Comm(2), frame), TSendResult::Sent);
  ASSERT_TRUE(pty.WaitFor(frame.size(), 2000));
  EXPECT_EQ(pty.Received(), frame);

  const auto runs = l.port.Runs();
  EXPECT_EQ(Lengths(runs), (std::vector<std::size_t>{200, 200, 50}));
  for (std::size_t i = 0; i < runs.size(); ++i) {
    // Each piece really sat in the port's buffer, and the next one was only
    // queued once the port had reported it gone.
    EXPECT_TRUE(runs[i].pendingAfter) << "piece " << i;
    if (i > 0) {
      EXPECT_TRUE(runs[i].afterDrain) << "piece " << i;
    }
  }
  EXPECT_EQ(l.port.log.back().pending, 0u);
  EXPECT_FALSE(l.real.IsOpen());
  EXPECT_LT(l.elapsedMs, 1900);  // no 2-second waits on the serial link
  EXPECT_EQ(l.ui.events, (std::vector<std::string>{"show", "hide"}));
}

TEST(SerialLink, APortThatCannotBeOpenedGivesTheOpenMessage) {
  TSettingsFile ini("[Ports]\r\nCOM3=/nonexistent/ttyORN\r\n");
  for (int port : {3, 0, -2}) {
    TLink l;
    EXPECT_EQ(l.Send(Comm(port), AllBytes(9)), TSendResult::OpenFailed) << port;
    EXPECT_TRUE(l.port.log.empty()) << port;
    EXPECT_FALSE(l.real.IsOpen()) << port;
    EXPECT_EQ(l.ui.events, (std::vector<std::string>{"show", "hide",
                                                     std::string("message: ") + OpenFailedMessage}))
        << port;
  }
}

TEST(NetworkLink, A450ByteFrameArrivesUnchangedBetweenTheTwoSecondWaits) {
  TLoopbackSign sign;
  TLink l;
  l.real.SetWsPort(sign.Port());
  std::string frame = AllBytes(450);
  frame[100] = '\r';
  frame[101] = 'A';
  frame[300] = '\xff';
  frame[301] = '\xff';

  EXPECT_EQ(l.Send(Comm(5), frame), TSendResult::Sent);
  ASSERT_TRUE(sign.WaitClosed(5000));
  EXPECT_EQ(sign.Received(), frame);
  EXPECT_EQ(sign.Connections(), 1);
  EXPECT_EQ(Lengths(l.port.Runs()), (std::vector<std::size_t>{200, 200, 50}));
  EXPECT_FALSE(l.real.IsOpen());

  const auto times = sign.ArrivalTimes();
  ASSERT_EQ(times.size(), frame.size());
  // The connection is made as the port opens; the wait starts then too. (The
  // listener's clock runs in its own thread: some slack for a loaded machine.)
  EXPECT_GE(times.front() - sign.ConnectedAtMs(), 1800);
  EXPECT_GE(sign.ClosedAtMs() - times.back(), 1800);
  EXPECT_GE(l.elapsedMs, 3960);
  EXPECT_LT(l.elapsedMs, 6000);
  EXPECT_EQ(l.ui.events, (std::vector<std::string>{"show", "hide"}));
}

TEST(NetworkLink, ASignThatFloodsTheLinkGetsTheWholeFrameAndNothingPilesUp) {
  TLoopbackSign sign(TLoopbackSign::Flood);
  TLink l;
  l.real.SetWsPort(sign.Port());
  // What the port holds of the sign's bytes, looked at all through the send.
  qint64 mostHeld = 0;
  QTimer sampler;
  QObject::connect(&sampler, &QTimer::timeout, [&] {
    if (const auto* socket = l.real.findChild<QTcpSocket*>())
      mostHeld = std::max(mostHeld, socket->bytesAvailable());
  });
  sampler.start(5);

  const std::string frame = AllBytes(10000);
  EXPECT_EQ(l.Send(Comm(5), frame), TSendResult::Sent);
  sampler.stop();
  ASSERT_TRUE(sign.WaitClosed(5000));
  EXPECT_EQ(sign.Received(), frame);
  EXPECT_EQ(Lengths(l.port.Runs()), std::vector<std::size_t>(50, 200));
  // The flood was far more than what may be held at any time.
  EXPECT_GE(sign.Flooded(), std::size_t{16} << 20);
  EXPECT_LT(mostHeld, qint64{4} << 20);
  EXPECT_EQ(l.ui.events, (std::vector<std::string>{"show", "hide"}));
}

TEST(NetworkLink, ARefusedConnectionEndsTheSendAtOnceAsAFailure) {
  TLink l;
  l.real.SetWsPort(TLoopbackSign::RefusedPort());
  EXPECT_EQ(l.Send(Comm(5), AllBytes(450)), TSendResult::LinkFailed);
  EXPECT_LT(l.elapsedMs, 1500);
  EXPECT_FALSE(l.real.IsOpen());
  EXPECT_EQ(l.ui.events, (std::vector<std::string>{"show", "hide",
                                                   std::string("message: ") + SendFailedMessage}));
}

TEST(NetworkLink, ASignThatNeverReadsEndsAtTheBoundWhileTheWindowKeepsWorking) {
  TLoopbackSign sign(TLoopbackSign::NeverRead);
  TLink l;
  l.real.SetWsPort(sign.Port());

  // A timer of the window, as a repaint or a menu would need it.
  int ticks = 0, busyTicks = 0;
  std::int64_t last = -1, longestGap = 0;
  QElapsedTimer clock;
  clock.start();
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ++ticks;
    busyTicks += l.link.Busy();
    const std::int64_t now = clock.elapsed();
    if (last >= 0) longestGap = std::max(longestGap, now - last);
    last = now;
  });
  timer.start(20);

  EXPECT_EQ(l.Send(Comm(5), AllBytes(4000)), TSendResult::LinkFailed);
  timer.stop();

  // 2 s before the first piece, then one piece's drain bound of 10 s.
  EXPECT_GE(l.elapsedMs, 11900);
  EXPECT_LT(l.elapsedMs, 20000);
  EXPECT_FALSE(l.real.IsOpen());
  // Without the waits running the event loop there would be one tick.
  EXPECT_GT(ticks, l.elapsedMs / 20 / 4);
  // Busy all along; a tick may still come in the turn after the window hid.
  EXPECT_GE(busyTicks, ticks - 1);
  EXPECT_LT(longestGap, 1500);
  EXPECT_EQ(l.ui.events, (std::vector<std::string>{"show", "hide",
                                                   std::string("message: ") + SendFailedMessage}));
  EXPECT_FALSE(l.link.Busy());
}
