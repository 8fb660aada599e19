#pragma once
// The send sequence and the transmitter: a frame goes out in pieces of 200
// bytes, each drained before the next; the network link waits 2 seconds
// before the first piece and after the last. Every wait lets window messages
// run, ends as soon as the port's news allows and has a bound. Plain C++ over
// the TPort / TEventPump seams.
#include <functional>
#include <string>

#include "OrnGlob.h"
#include "Port.h"
#include "TxBuffer.h"

inline constexpr const char* OpenFailedMessage =
    "ERROR Opening Com Port, check correct configuration.";
inline constexpr const char* SendFailedMessage =
    "ERROR Sending Data, check the connection to the sign.";

// What the send sequence needs of the windows.
class TSendUi {
 public:
  virtual ~TSendUi() = default;
  virtual void ShowSendingWindow() = 0;  // "Sending Data", modeless
  virtual void HideSendingWindow() = 0;
  virtual void ShowMessage(const std::string& text) = 0;  // box with OK
};

enum class TSendResult { Sent, OpenFailed, TooLarge, LinkFailed };

class TSignLink {
 public:
  TSignLink(TPort& port, TEventPump& pump, TSendUi& ui);

  // Start-up: TelnetProcessing off, WsAddress, DeviceLayer.
  void ConfigureAtStart(const TBComm& comm);
  // After the Configuration dialog: WsAddress and DeviceLayer.
  void Configure(const TBComm& comm);

  // True from the moment the "Sending Data" window is shown until it is hidden.
  bool Busy() const { return busy_; }

  // The send sequence. `build` fills `buf` after the port has been opened and
  // returns false when the frame is too large; pass nullptr when the frame is
  // already in `buf` (the scheduler). Shows the open-failed, too-large and
  // send-failed messages itself. An error of the port while queueing
  // (EPortError) closes the port, hides the window and is rethrown.
  TSendResult Send(const TBComm& comm, TTxBuffer& buf,
                   const std::function<bool(TTxBuffer&)>& build);

  // Writes buf's frame to the open port and closes the port on every way
  // out. Returns false when a drain wait hit its bound or the link failed.
  bool TransmitBuffer(const TBComm& comm, const TTxBuffer& buf);

  // Drain bounds: serial 2 s + 4 x the piece's wire time (10 bits a byte);
  // network 10 s.
  static std::int64_t DrainBoundMs(bool network, int baud, std::size_t pieceBytes);

  static constexpr std::size_t PieceSize = 200;
  static constexpr std::int64_t TickMs = 55;  // the port component's timer tick
  static constexpr std::int64_t WaitTicks = 36;

 private:
  // False when the link failed meanwhile (the wait then ends at once).
  bool Wait2Seconds();
  bool WaitDrained(bool network, int baud, std::size_t pieceBytes);
  void EndSend();  // hides the window; the send is no longer under way

  TPort& port_;
  TEventPump& pump_;
  TSendUi& ui_;
  bool busy_ = false;
};
