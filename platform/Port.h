#pragma once
// The seams between the transmitter and the platform: the port component and
// the event pump. Plain C++, so the transmitter can be built and tested
// without a window; platform_qt implements them over Qt.
#include <cstddef>
#include <cstdint>
#include <string>

enum TDeviceLayer { dlWin32, dlWinsock };

class TPort {
 public:
  virtual ~TPort() = default;

  // Take a new value only while the port is closed; WsAddress throws
  // EPortError when changed on an open port.
  virtual void SetDeviceLayer(TDeviceLayer layer) = 0;
  virtual TDeviceLayer DeviceLayer() const = 0;
  virtual void SetWsAddress(const std::string& address) = 0;  // blanks at both ends dropped
  virtual std::string WsAddress() const = 0;
  virtual void SetWsPort(const std::string& service) = 0;     // "telnet"
  virtual void SetTelnetProcessing(bool on) = 0;
  virtual void SetBaud(int baud) = 0;
  virtual void SetComNumber(int number) = 0;

  // Open throws EPortError when the link cannot be set up (missing or busy
  // device, unsupported rate, unresolvable address, Port 0 or below). On the
  // network link it may return before the connection exists; bytes queued
  // before then go out once it is made. Close on a closed port does nothing.
  virtual void Open() = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;

  // Queues one byte and returns at once; throws EPortError when it cannot.
  virtual void QueueOutputByte(std::uint8_t b) = 0;
  // Bytes not yet sent (ours and the kernel's queue); 0 when closed. Every
  // change of it comes with a window message (see TEventPump::WaitForNews),
  // once a wait has asked for it with WatchDrain.
  virtual std::size_t OutputPending() const = 0;
  // A wait for the drain calls this before each sleep: a port whose drain
  // brings no message of its own (a TCP peer's acknowledgement) arranges a
  // wake-up for the wait.
  virtual void WatchDrain() = 0;
  // True once the link has failed since Open (refused, reset, unresolvable
  // name, device gone): a wait for the drain can end at once.
  virtual bool LinkFailed() const = 0;
};

class TEventPump {
 public:
  virtual ~TEventPump() = default;
  // Lets the pending window messages run; returns after a few milliseconds at
  // most, without sleeping the GUI thread.
  virtual void ProcessMessages() = 0;
  // Lets window messages run, sleeping in the event dispatcher until the
  // first of them comes or maxMs have passed. The port's news (bytes written,
  // its queue drained, an error, the link closed) comes as such a message, so
  // a wait that checks the port after each call ends as soon as it can; other
  // messages end the call early too, so the caller checks its bound itself.
  virtual void WaitForNews(std::int64_t maxMs) = 0;
  // A monotonic clock in milliseconds.
  virtual std::int64_t NowMs() = 0;
};
