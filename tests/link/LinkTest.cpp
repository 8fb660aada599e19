// The whole send sequence over the real port component: a pseudo-terminal on
// the serial link and a loopback listener on the network link.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "ApdPort.h"
#include "DriverDouble.h"
#include "IniFile.h"
#include "LoopbackSign.h"
#include "Pty.h"
#include "QtEventPump.h"
#include "TempDir.h"
#include "Transmitter.h"
#include "SettingsFile.h"
#include "WatchedPort.h"

namespace {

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

// A 10 ms timer of the window, as a repaint or a menu would need it: how
// often it fired and its longest gap, while the link was busy or not.
struct TWindowTimer {
  int ticks = 0;
  int busyTicks = 0;
  std::int64_t longestGap = 0;
  explicit TWindowTimer(const TSignLink* link = nullptr, int intervalMs = 10) {
    clock.start();
    QObject::connect(&timer, &QTimer::timeout, [this, link] {
      ++ticks;
      if (link) busyTicks += link->Busy();
      const std::int64_t now = clock.elapsed();
      if (last >= 0) longestGap = std::max(longestGap, now - last);
      last = now;
    });
    timer.start(intervalMs);
  }
  void Stop() { timer.stop(); }

 private:
  QElapsedTimer clock;
  QTimer timer;
  std::int64_t last = -1;
};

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

TEST(SerialLink, ALineNobodyReadsEndsTheSendAtTheBoundWhileTheWindowKeepsRunning) {
  TSettingsFile ini;
  TPtySign pty;
  pty.NameAsCom(2);
  pty.SetPaused(true);  // the pty's buffer fills, and the rest cannot leave
  TLink l;
  TWindowTimer window;

  const std::string frame = AllBytes(20000);
  EXPECT_EQ(l.Send(Comm(2, 115200), frame), TSendResult::LinkFailed);
  window.Stop();
  const std::int64_t bound = TSignLink::DrainBoundMs(false, 115200, 200);
  EXPECT_GE(l.elapsedMs, bound);
  EXPECT_LT(l.elapsedMs, bound + 3000);  // closing does not wait on
  EXPECT_FALSE(l.real.IsOpen());
  EXPECT_GT(window.ticks, l.elapsedMs / 10 / 4);
  EXPECT_LT(window.longestGap, 1000);
  EXPECT_EQ(l.ui.events, (std::vector<std::string>{"show", "hide",
                                                   std::string("message: ") + SendFailedMessage}));

  // Nothing of that send keeps the line: once read again, it takes a frame.
  pty.SetPaused(false);
  TLink again;
  const std::string tail = AllBytes(450);
  EXPECT_EQ(again.Send(Comm(2, 115200), tail), TSendResult::Sent);
  // What the first send left in the pty comes first, then the new frame.
  std::string got = pty.Received();
  for (int i = 0; i < 400 && !got.ends_with(tail); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    got = pty.Received();
  }
  ASSERT_TRUE(got.ends_with(tail));
  EXPECT_EQ(frame.compare(0, got.size() - tail.size(), got, 0, got.size() - tail.size()), 0);
}

TEST(SerialLink, ADriverDrainThatOutlastsTheBoundEndsTheSendThereWhileTheWindowKeepsRunning) {
  TSettingsFile ini;
  TPtySign pty;
  pty.NameAsCom(2);
  TDriverDouble driver({TDriverDouble::Blocks});
  TLink l;
  l.real.SetDriverCalls(driver.Calls());
  TWindowTimer window;

  const std::string frame = AllBytes(50);
  EXPECT_EQ(l.Send(Comm(2, 115200), frame), TSendResult::LinkFailed);
  window.Stop();
  const std::int64_t bound = TSignLink::DrainBoundMs(false, 115200, frame.size());
  EXPECT_GE(l.elapsedMs, bound);
  EXPECT_LT(l.elapsedMs, bound + 1000);
  EXPECT_GT(window.ticks, l.elapsedMs / 10 / 4);
  EXPECT_LT(window.longestGap, 500);
  EXPECT_EQ(l.ui.events, (std::vector<std::string>{"show", "hide",
                                                   std::string("message: ") + SendFailedMessage}));
  // The close that followed dropped what the driver held, ending its drain.
  EXPECT_TRUE(driver.WaitReturned(1, 2000));
  ASSERT_TRUE(pty.WaitFor(frame.size(), 2000));
  EXPECT_EQ(pty.Received(), frame);
}

TEST(SerialLink, ADriverDrainThatFailsFailsTheSendAtOnceAndAnInterruptedOneIsMadeAgain) {
  struct TCase {
    std::vector<TDriverDouble::TDrain> script;
    TSendResult result;
    int drains;  // one per piece, and the one made again
  };
  for (const TCase& c : {TCase{{TDriverDouble::Fails}, TSendResult::LinkFailed, 1},
                         TCase{{TDriverDouble::Interrupted}, TSendResult::Sent, 4}}) {
    TSettingsFile ini;
    TPtySign pty;
    pty.NameAsCom(2);
    TDriverDouble driver(c.script);
    TLink l;
    l.real.SetDriverCalls(driver.Calls());
    EXPECT_EQ(l.Send(Comm(2, 115200), AllBytes(450)), c.result) << c.drains;
    EXPECT_LT(l.elapsedMs, 1000) << c.drains;  // far from the bound
    EXPECT_EQ(driver.Returned(), c.drains);
  }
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

TEST(NetworkLink, TheLargestFrameGoesOutPieceByPieceBetweenTheTwoSecondWaits) {
  // A hundred pieces, each to be acknowledged by the sign before the next:
  // no acknowledgement may leave a wait asleep until its bound.
  TLoopbackSign sign;
  TLink l;
  l.real.SetWsPort(sign.Port());
  const std::string frame = AllBytes(20000);
  EXPECT_EQ(l.Send(Comm(5), frame), TSendResult::Sent);
  ASSERT_TRUE(sign.WaitClosed(5000));
  EXPECT_EQ(sign.Received(), frame);
  const auto runs = l.port.Runs();
  EXPECT_EQ(Lengths(runs), std::vector<std::size_t>(100, 200));
  for (std::size_t i = 1; i < runs.size(); ++i) EXPECT_TRUE(runs[i].afterDrain) << "piece " << i;
  EXPECT_LT(l.elapsedMs, 9000);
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
  EXPECT_GE(sign.Flooded(), std::size_t{8} << 20);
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

  TWindowTimer window(&l.link, 20);

  EXPECT_EQ(l.Send(Comm(5), AllBytes(4000)), TSendResult::LinkFailed);
  window.Stop();
  const int ticks = window.ticks, busyTicks = window.busyTicks;
  const std::int64_t longestGap = window.longestGap;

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
