// The send sequence over a scripted port and a virtual clock: the order of
// queueing, draining, waiting and closing, and every bound, exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Errors.h"
#include "Frames.h"
#include "Transmitter.h"

namespace {

// A turn of the message loop takes 5 ms of a virtual clock; a wait for news
// sleeps until the port's next news, the next unrelated message (one every
// `chatterMs` when positive: a repaint, a timer of the window) or its bound,
// whichever comes first.
class TVirtualPump : public TEventPump {
 public:
  std::int64_t now = 0;
  std::function<void()> onTurn;
  std::function<void()> beforeSleep;
  std::function<std::int64_t()> nextNews;  // -1 when the port expects none
  std::int64_t chatterMs = 0;
  int turns = 0;
  std::int64_t longestAsked = 0;
  void ProcessMessages() override {
    now += 5;
    Turn();
  }
  void WaitForNews(std::int64_t maxMs) override {
    longestAsked = std::max(longestAsked, maxMs);
    if (beforeSleep) beforeSleep();
    std::int64_t until = now + maxMs;
    const std::int64_t news = nextNews ? nextNews() : -1;
    if (news > now) until = std::min(until, news);
    if (chatterMs > 0) until = std::min(until, (now / chatterMs + 1) * chatterMs);
    now = until;
    Turn();
  }
  std::int64_t NowMs() override { return now; }

 private:
  void Turn() {
    ++turns;
    if (onTurn) onTurn();
  }
};

// A port that drains a queued piece `drainMs` after its last byte (never
// when negative) and logs what it is asked to do.
class TScriptedPort : public TPort {
 public:
  explicit TScriptedPort(TVirtualPump& pump) : pump_(pump) {}

  struct TEvent {
    enum { Open, Close, Queue, Pending, Watch } kind;
    std::int64_t at;
    std::uint8_t byte = 0;
    std::size_t pending = 0;
  };
  std::vector<TEvent> log;
  bool openThrows = false;
  std::int64_t drainMs = 3;
  std::int64_t failAtMs = -1;  // LinkFailed from this time on
  int throwOnQueue = -1;       // index of the queued byte that throws

  TDeviceLayer layer = dlWin32;
  std::string address;
  bool telnet = true;
  int baud = 0, com = 0;

  void SetDeviceLayer(TDeviceLayer l) override { layer = l; }
  TDeviceLayer DeviceLayer() const override { return layer; }
  void SetWsAddress(const std::string& a) override { address = a; }
  std::string WsAddress() const override { return address; }
  void SetWsPort(const std::string&) override {}
  void SetTelnetProcessing(bool on) override { telnet = on; }
  void SetBaud(int b) override { baud = b; }
  void SetComNumber(int n) override { com = n; }

  void Open() override {
    log.push_back({TEvent::Open, pump_.now});
    if (openThrows) throw EPortError("no such device");
    open_ = true;
  }
  void Close() override {
    log.push_back({TEvent::Close, pump_.now});
    open_ = false;
  }
  bool IsOpen() const override { return open_; }
  void QueueOutputByte(std::uint8_t b) override {
    if (!open_) throw EPortError("Port not open");
    if (queuedCount_++ == throwOnQueue) throw EPortError("Output buffer too small for block");
    log.push_back({TEvent::Queue, pump_.now, b});
    ++pending_;
    drainAt_ = drainMs >= 0 ? pump_.now + drainMs : -1;
  }
  std::size_t OutputPending() const override {
    auto* self = const_cast<TScriptedPort*>(this);
    if (pending_ > 0 && drainAt_ >= 0 && pump_.now >= drainAt_) self->pending_ = 0;
    self->log.push_back({TEvent::Pending, pump_.now, 0, pending_});
    return pending_;
  }
  void WatchDrain() override { log.push_back({TEvent::Watch, pump_.now}); }
  bool LinkFailed() const override { return failAtMs >= 0 && pump_.now >= failAtMs; }

  // When the port next has news for the transmitter: its queue drains or the
  // link fails.
  std::int64_t NextNews() const {
    std::int64_t next = -1;
    for (std::int64_t at : {pending_ > 0 ? drainAt_ : -1, failAtMs})
      if (at > pump_.now && (next < 0 || at < next)) next = at;
    return next;
  }

  std::string Queued() const {
    std::string s;
    for (const TEvent& e : log)
      if (e.kind == TEvent::Queue) s += static_cast<char>(e.byte);
    return s;
  }
  // Lengths of the runs of queued bytes between other calls.
  std::vector<std::size_t> Runs() const {
    std::vector<std::size_t> runs;
    bool inRun = false;
    for (const TEvent& e : log) {
      if (e.kind == TEvent::Queue) {
        if (!inRun) runs.push_back(0);
        ++runs.back();
        inRun = true;
      } else {
        inRun = false;
      }
    }
    return runs;
  }
  // True when every run but the first starts right after a report of
  // nothing pending, and the close comes after such a report too.
  bool EachRunFollowsDrain() const {
    const TEvent* last = nullptr;
    bool first = true;
    for (std::size_t i = 0; i < log.size(); ++i) {
      const TEvent& e = log[i];
      const bool runStart = e.kind == TEvent::Queue && (i == 0 || log[i - 1].kind != TEvent::Queue);
      if (runStart && !first && (!last || last->pending != 0)) return false;
      if (runStart) first = false;
      if (e.kind == TEvent::Pending) last = &e;
    }
    return last && last->pending == 0;
  }
  std::int64_t FirstAt(int kind) const {
    for (const TEvent& e : log)
      if (e.kind == kind) return e.at;
    return -1;
  }
  std::int64_t LastAt(int kind) const {
    std::int64_t at = -1;
    for (const TEvent& e : log)
      if (e.kind == kind) at = e.at;
    return at;
  }
  int Count(int kind) const {
    int n = 0;
    for (const TEvent& e : log) n += e.kind == kind;
    return n;
  }

 private:
  TVirtualPump& pump_;
  bool open_ = false;
  std::size_t pending_ = 0;
  std::int64_t drainAt_ = -1;
  int queuedCount_ = 0;
};

class TRecordingUi : public TSendUi {
 public:
  std::vector<std::string> events;
  const TSignLink* link = nullptr;
  bool busyWhenShown = false;
  void ShowSendingWindow() override {
    events.push_back("show");
    busyWhenShown = link && link->Busy();
  }
  void HideSendingWindow() override {
    events.push_back("hide");
  }
  void ShowMessage(const std::string& text) override {
    events.push_back("message: " + text);
  }
};

std::string Frame(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(1 + i % 255);
  return s;
}

TBComm Comm(int port, int baud = 1200) {
  TBComm c;
  c.Port = port;
  c.Baud = baud;
  c.IP = "127.0.0.1";
  return c;
}

struct TRig {
  TVirtualPump pump;
  TScriptedPort port{pump};
  TRecordingUi ui;
  TSignLink link{port, pump, ui};
  TTxBuffer buf;
  TRig() {
    ui.link = &link;
    pump.nextNews = [this] { return port.NextNews(); };
  }

  TSendResult Send(const TBComm& comm, const std::string& frame) {
    return link.Send(comm, buf, [&](TTxBuffer& b) {
      b.Empty();
      b.AppendText(frame);
      return !b.TooLarge();
    });
  }
};

using E = TScriptedPort::TEvent;

}  // namespace

struct TPieceCase {
  std::size_t length;
  std::vector<std::size_t> pieces;
};

void PrintTo(const TPieceCase& c, std::ostream* os) { *os << c.length << " bytes"; }

class TransmitterPieces : public ::testing::TestWithParam<TPieceCase> {};

TEST_P(TransmitterPieces, SerialQueuesPiecesEachDrainedAndClosesWithoutWaiting) {
  const TPieceCase& c = GetParam();
  TRig rig;
  const std::string frame = Frame(c.length);
  EXPECT_EQ(rig.Send(Comm(2), frame), TSendResult::Sent);
  EXPECT_EQ(rig.port.Queued(), frame);
  EXPECT_EQ(rig.port.Runs(), c.pieces);
  EXPECT_TRUE(rig.port.EachRunFollowsDrain());
  EXPECT_EQ(rig.port.Count(E::Open), 1);
  EXPECT_GT(rig.port.LastAt(E::Close), rig.port.LastAt(E::Queue));
  EXPECT_FALSE(rig.port.IsOpen());
  // No 2-second waits on the serial link, and each piece's wait ends the
  // moment it drained: one sleep per piece, after the turn that draws the
  // window.
  const auto pieces = static_cast<std::int64_t>(c.pieces.size());
  EXPECT_EQ(rig.pump.now, 5 + rig.port.drainMs * pieces);
  EXPECT_EQ(rig.pump.turns, 1 + pieces);
  EXPECT_EQ(rig.ui.events, (std::vector<std::string>{"show", "hide"}));
}

TEST_P(TransmitterPieces, NetworkWaitsTwoSecondsBeforeTheFirstPieceAndAfterTheLast) {
  const TPieceCase& c = GetParam();
  TRig rig;
  const std::string frame = Frame(c.length);
  EXPECT_EQ(rig.Send(Comm(5), frame), TSendResult::Sent);
  EXPECT_EQ(rig.port.Queued(), frame);
  EXPECT_EQ(rig.port.Runs(), c.pieces);
  EXPECT_TRUE(rig.port.EachRunFollowsDrain());
  const std::int64_t opened = rig.port.FirstAt(E::Open);
  EXPECT_GE(rig.port.FirstAt(E::Queue) - opened, 1980);
  EXPECT_LE(rig.port.FirstAt(E::Queue) - opened, 2035);
  // Also after a frame whose length is a multiple of 200.
  const std::int64_t drained = rig.port.LastAt(E::Pending);
  EXPECT_GE(rig.port.LastAt(E::Close) - drained, 1980);
  EXPECT_LE(rig.port.LastAt(E::Close) - drained, 2035);
  // Between the waits nothing but the pieces' drain time.
  EXPECT_EQ(drained - rig.port.FirstAt(E::Queue),
            rig.port.drainMs * static_cast<std::int64_t>(c.pieces.size()));
}

INSTANTIATE_TEST_SUITE_P(Lengths, TransmitterPieces,
                         ::testing::Values(TPieceCase{9, {9}}, TPieceCase{199, {199}},
                                           TPieceCase{200, {200}}, TPieceCase{201, {200, 1}},
                                           TPieceCase{400, {200, 200}},
                                           TPieceCase{450, {200, 200, 50}},
                                           TPieceCase{20000, std::vector<std::size_t>(100, 200)}));

TEST(Transmitter, TwoSecondWaitEndsAtTheFirstMomentMoreThan36TicksAfterItsStart) {
  // Wherever the wait starts within a 55 ms tick, it lasts 1.98 to 2.04 s,
  // and ends at the very start of the 37th tick after its own, whether other
  // window messages woke it on the way or not.
  for (std::int64_t chatter : {0, 7, 55}) {
    for (std::int64_t offset : {0, 1, 27, 49, 54, 55 * 1000 + 13}) {
      TRig rig;
      rig.pump.now = offset;
      rig.pump.chatterMs = chatter;
      ASSERT_EQ(rig.Send(Comm(5), Frame(9)), TSendResult::Sent);
      const std::int64_t opened = rig.port.FirstAt(E::Open);
      const std::int64_t waited = rig.port.FirstAt(E::Queue) - opened;
      EXPECT_GE(waited, 1980) << "start " << offset << ", chatter " << chatter;
      EXPECT_LE(waited, 2035) << "start " << offset << ", chatter " << chatter;
      EXPECT_EQ(rig.port.FirstAt(E::Queue), (opened / 55 + 37) * 55)
          << "start " << offset << ", chatter " << chatter;
      const std::int64_t drained = rig.port.LastAt(E::Pending);
      EXPECT_EQ(rig.port.LastAt(E::Close), (drained / 55 + 37) * 55)
          << "start " << offset << ", chatter " << chatter;
    }
  }
}

TEST(Transmitter, DrainBounds) {
  EXPECT_EQ(TSignLink::DrainBoundMs(false, 1200, 200), 2000 + 4 * 1667);
  EXPECT_EQ(TSignLink::DrainBoundMs(false, 19200, 50), 2000 + 4 * 27);
  EXPECT_EQ(TSignLink::DrainBoundMs(false, 300, 200), 2000 + 4 * 6667);
  EXPECT_EQ(TSignLink::DrainBoundMs(true, 1200, 200), 10000);
  EXPECT_EQ(TSignLink::DrainBoundMs(true, 0, 9), 10000);
  // A rate that opens no port still gives a finite bound.
  EXPECT_GT(TSignLink::DrainBoundMs(false, 0, 200), 2000);
  EXPECT_LT(TSignLink::DrainBoundMs(false, 0, 200), 60000);
}

TEST(Transmitter, APieceThatNeverDrainsEndsTheSendAtItsBoundAsAFailure) {
  struct TCase {
    int port, baud;
    std::int64_t bound;
  };
  for (const TCase& c : {TCase{1, 1200, 2000 + 4 * 1667}, TCase{2, 19200, 2000 + 4 * 105},
                         TCase{5, 1200, 10000}, TCase{3, 9600, 2000 + 4 * 209}}) {
    TRig rig;
    rig.port.drainMs = -1;
    rig.pump.chatterMs = c.port == 3 ? 7 : 0;  // woken by other messages on the way
    EXPECT_EQ(rig.Send(Comm(c.port, c.baud), Frame(450)), TSendResult::LinkFailed);
    // Only the first piece was queued; nothing after it.
    EXPECT_EQ(rig.port.Runs(), std::vector<std::size_t>{200}) << c.port;
    // The wait ends at its bound exactly, and the port is closed at once (no
    // closing wait after a failure).
    EXPECT_EQ(rig.port.LastAt(E::Pending) - rig.port.LastAt(E::Queue), c.bound) << c.port;
    EXPECT_EQ(rig.port.LastAt(E::Close), rig.port.LastAt(E::Pending)) << c.port;
    EXPECT_LE(rig.pump.longestAsked, c.bound) << c.port;
    EXPECT_FALSE(rig.port.IsOpen());
    EXPECT_EQ(rig.ui.events,
              (std::vector<std::string>{"show", "hide", std::string("message: ") + SendFailedMessage}));
    EXPECT_FALSE(rig.link.Busy());
  }
}

TEST(Transmitter, ADrainWaitAsksThePortForNewsBeforeEachSleep) {
  // Without it the network port has nothing to wake a wait once only the
  // peer's acknowledgement is missing.
  for (int port : {2, 5}) {
    TRig rig;
    rig.port.drainMs = 20;
    rig.pump.chatterMs = 7;  // several sleeps per piece
    int unasked = 0;
    rig.pump.beforeSleep = [&] {
      const E& last = rig.port.log.back();
      unasked += last.kind == E::Pending && last.pending > 0;
    };
    EXPECT_EQ(rig.Send(Comm(port), Frame(450)), TSendResult::Sent);
    EXPECT_EQ(unasked, 0) << port;
    EXPECT_GE(rig.port.Count(E::Watch), 3 * 2) << port;
  }
}

TEST(Transmitter, AFailedLinkEndsEveryWaitAtOnce) {
  // Failing during the first 2-second wait: nothing is queued.
  {
    TRig rig;
    rig.port.failAtMs = 300;
    EXPECT_EQ(rig.Send(Comm(5), Frame(450)), TSendResult::LinkFailed);
    EXPECT_EQ(rig.port.Count(E::Queue), 0);
    EXPECT_LE(rig.port.LastAt(E::Close), 305);
    EXPECT_EQ(rig.ui.events.back(), std::string("message: ") + SendFailedMessage);
  }
  // Failing during a drain wait, though the port reports nothing pending
  // (a dropped queue is no delivery).
  {
    TRig rig;
    rig.port.drainMs = -1;
    rig.port.failAtMs = 2500;
    EXPECT_EQ(rig.Send(Comm(5), Frame(450)), TSendResult::LinkFailed);
    EXPECT_EQ(rig.port.Runs(), std::vector<std::size_t>{200});
    EXPECT_LE(rig.port.LastAt(E::Close), 2505);
  }
  {
    TRig rig;
    rig.port.drainMs = -1;
    rig.port.failAtMs = 40;
    EXPECT_EQ(rig.Send(Comm(3), Frame(450)), TSendResult::LinkFailed);
    EXPECT_LE(rig.port.LastAt(E::Close), 45);
  }
}

TEST(Transmitter, APortThatCannotBeOpenedShowsTheOpenMessageAndSendsNothing) {
  TRig rig;
  rig.port.openThrows = true;
  bool built = false;
  const TSendResult r = rig.link.Send(Comm(3), rig.buf, [&](TTxBuffer&) {
    built = true;
    return true;
  });
  EXPECT_EQ(r, TSendResult::OpenFailed);
  EXPECT_FALSE(built);
  EXPECT_EQ(rig.port.Count(E::Queue), 0);
  EXPECT_FALSE(rig.port.IsOpen());
  EXPECT_EQ(rig.ui.events,
            (std::vector<std::string>{"show", "hide", std::string("message: ") + OpenFailedMessage}));
  EXPECT_FALSE(rig.link.Busy());
}

TEST(Transmitter, AFrameTooLargeIsRefusedAfterTheOpenWithItsMessage) {
  TRig rig;
  EXPECT_EQ(rig.link.Send(Comm(2), rig.buf, [](TTxBuffer&) { return false; }), TSendResult::TooLarge);
  EXPECT_EQ(rig.port.Count(E::Open), 1);
  EXPECT_EQ(rig.port.Count(E::Queue), 0);
  EXPECT_FALSE(rig.port.IsOpen());
  EXPECT_EQ(rig.ui.events,
            (std::vector<std::string>{"show", "hide", std::string("message: ") + FrameTooLargeMessage}));

  // A ready frame (the scheduler's) that was marked too large when copied.
  TRig ready;
  TTxBuffer small(5);
  small.AppendText("123456");
  ASSERT_TRUE(small.TooLarge());
  ready.buf.CopyFrom(small);
  EXPECT_EQ(ready.link.Send(Comm(2), ready.buf, nullptr), TSendResult::TooLarge);
  EXPECT_EQ(ready.port.Count(E::Queue), 0);
}

TEST(Transmitter, AReadyFrameIsSentAsItIs) {
  TRig rig;
  rig.buf.AppendText("\x04\x07" "000" "\x0a" "01" "\x12");
  EXPECT_EQ(rig.link.Send(Comm(1), rig.buf, nullptr), TSendResult::Sent);
  EXPECT_EQ(rig.port.Queued(), "\x04\x07" "000" "\x0a" "01" "\x12");
  EXPECT_EQ(rig.buf.Length(), 9);  // the buffer keeps the frame
}

TEST(Transmitter, AQueueingErrorClosesThePortHidesTheWindowAndIsRethrown) {
  TRig rig;
  rig.port.throwOnQueue = 250;
  EXPECT_THROW(rig.Send(Comm(2), Frame(450)), EPortError);
  EXPECT_EQ(rig.port.Count(E::Queue), 250);
  EXPECT_FALSE(rig.port.IsOpen());
  EXPECT_EQ(rig.ui.events, (std::vector<std::string>{"show", "hide"}));
  EXPECT_FALSE(rig.link.Busy());
}

TEST(Transmitter, BusyFromShowingTheWindowToHidingIt) {
  TRig rig;
  int busyTurns = 0, turns = 0;
  rig.pump.onTurn = [&] {
    ++turns;
    busyTurns += rig.link.Busy();
  };
  rig.pump.chatterMs = 5;  // the window's messages, every 5 ms
  EXPECT_FALSE(rig.link.Busy());
  EXPECT_EQ(rig.Send(Comm(5), Frame(9)), TSendResult::Sent);
  EXPECT_TRUE(rig.ui.busyWhenShown);
  EXPECT_GT(turns, 700);  // all through the two 2-second waits
  EXPECT_EQ(busyTurns, turns);
  EXPECT_FALSE(rig.link.Busy());
}

TEST(Transmitter, ConfigurationSetsTheLinkAndEachSendTheRateAndPortNumber) {
  TRig rig;
  TBComm comm = Comm(5);
  comm.IP = "10.1.2.3";
  rig.link.ConfigureAtStart(comm);
  EXPECT_FALSE(rig.port.telnet);
  EXPECT_EQ(rig.port.layer, dlWinsock);
  EXPECT_EQ(rig.port.address, "10.1.2.3");
  for (int p : {1, 2, 3, 4, 0, -1, 6}) {
    comm.Port = p;
    rig.link.Configure(comm);
    EXPECT_EQ(rig.port.layer, dlWin32) << p;
  }
  EXPECT_EQ(rig.port.baud, 0);  // not touched by configuration
  ASSERT_EQ(rig.Send(Comm(3, 9600), Frame(9)), TSendResult::Sent);
  EXPECT_EQ(rig.port.baud, 9600);
  EXPECT_EQ(rig.port.com, 3);
}
