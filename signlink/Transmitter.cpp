#include "Transmitter.h"

#include <algorithm>

#include "Frames.h"

namespace {

constexpr int UseIpPort = 5;
constexpr std::int64_t NetworkDrainBoundMs = 10000;
constexpr std::int64_t SerialDrainBaseMs = 2000;
constexpr int SlowestBaud = 300;

bool IsNetwork(const TBComm& comm) { return comm.Port == UseIpPort; }

// Closes the port on every way out of the transmitter.
class TCloseOnExit {
 public:
  explicit TCloseOnExit(TPort& port) : port_(port) {}
  ~TCloseOnExit() {
    try {
      port_.Close();
    } catch (...) {
    }
  }
  TCloseOnExit(const TCloseOnExit&) = delete;
  TCloseOnExit& operator=(const TCloseOnExit&) = delete;

 private:
  TPort& port_;
};

}  // namespace

TSignLink::TSignLink(TPort& port, TEventPump& pump, TSendUi& ui)
    : port_(port), pump_(pump), ui_(ui) {}

void TSignLink::ConfigureAtStart(const TBComm& comm) {
  port_.SetTelnetProcessing(false);
  Configure(comm);
}

void TSignLink::Configure(const TBComm& comm) {
  port_.SetWsAddress(comm.IP);
  port_.SetDeviceLayer(IsNetwork(comm) ? dlWinsock : dlWin32);
}

std::int64_t TSignLink::DrainBoundMs(bool network, int baud, std::size_t pieceBytes) {
  if (network) return NetworkDrainBoundMs;
  // A rate of 0 or below opens no port; the bound stays finite all the same.
  const std::int64_t rate = baud > 0 ? baud : SlowestBaud;
  const std::int64_t wireMs = (static_cast<std::int64_t>(pieceBytes) * 10 * 1000 + rate - 1) / rate;
  return SerialDrainBaseMs + 4 * wireMs;
}

void TSignLink::EndSend() {
  try {
    ui_.HideSendingWindow();
  } catch (...) {
    busy_ = false;
    throw;
  }
  busy_ = false;
}

TSendResult TSignLink::Send(const TBComm& comm, TTxBuffer& buf,
                            const std::function<bool(TTxBuffer&)>& build) {
  port_.SetBaud(comm.Baud);
  port_.SetComNumber(comm.Port);

  busy_ = true;
  try {
    ui_.ShowSendingWindow();
    pump_.ProcessMessages();  // the window is drawn before the port is opened
  } catch (...) {
    busy_ = false;
    throw;
  }

  try {
    port_.Open();
  } catch (...) {
    // Whatever the port's own error was, the user is told the one thing to do.
    port_.Close();
    EndSend();
    pump_.ProcessMessages();
    ui_.ShowMessage(OpenFailedMessage);
    return TSendResult::OpenFailed;
  }

  bool fits = true;
  try {
    if (build) fits = build(buf);
  } catch (...) {
    port_.Close();
    EndSend();
    throw;
  }
  if (!fits || buf.TooLarge()) {
    port_.Close();
    EndSend();
    pump_.ProcessMessages();
    ui_.ShowMessage(FrameTooLargeMessage);
    return TSendResult::TooLarge;
  }

  bool sent = false;
  try {
    sent = TransmitBuffer(comm, buf);
  } catch (...) {
    EndSend();  // the transmitter has closed the port
    throw;
  }
  EndSend();
  if (!sent) {
    pump_.ProcessMessages();
    ui_.ShowMessage(SendFailedMessage);
    return TSendResult::LinkFailed;
  }
  return TSendResult::Sent;
}

bool TSignLink::TransmitBuffer(const TBComm& comm, const TTxBuffer& buf) {
  TCloseOnExit closer(port_);
  const bool network = IsNetwork(comm);

  if (network && !Wait2Seconds()) return false;

  const std::size_t n = buf.Length();
  const std::uint8_t* data = buf.Data();
  for (std::size_t start = 0; start < n; start += PieceSize) {
    const std::size_t len = std::min(PieceSize, n - start);
    for (std::size_t i = 0; i < len; ++i) port_.QueueOutputByte(data[start + i]);
    if (!WaitDrained(network, comm.Baud, len)) return false;
  }

  // Every frame gets this wait, also one whose length is a multiple of 200.
  // Its bytes have all been taken by the peer by now, so a link that ends
  // during it has still delivered the frame.
  if (network) Wait2Seconds();
  return true;
}

bool TSignLink::Wait2Seconds() {
  const std::int64_t startTick = pump_.NowMs() / TickMs;
  // The first moment at which the tick lies more than WaitTicks after the
  // start tick: the dispatcher is woken then at the latest.
  const std::int64_t endMs = (startTick + WaitTicks + 1) * TickMs;
  for (;;) {
    if (port_.LinkFailed()) return false;
    const std::int64_t now = pump_.NowMs();
    if (now / TickMs - startTick > WaitTicks) return true;
    pump_.WaitForNews(endMs - now);
  }
}

bool TSignLink::WaitDrained(bool network, int baud, std::size_t pieceBytes) {
  const std::int64_t start = pump_.NowMs();
  const std::int64_t bound = DrainBoundMs(network, baud, pieceBytes);
  for (;;) {
    // A failed link may report nothing pending because it dropped its queue.
    if (port_.LinkFailed()) return false;
    if (port_.OutputPending() == 0) return true;
    const std::int64_t waited = pump_.NowMs() - start;
    if (waited >= bound) return false;
    port_.WatchDrain();
    pump_.WaitForNews(bound - waited);
  }
}
