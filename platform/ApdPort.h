#pragma once
// The port component: one object for both links, over QSerialPort (serial,
// 8N1, no flow control, DTR and RTS on) and QTcpSocket (network, a client to
// WsAddress at the service port of WsPort, bytes unchanged).
//
// Serial port n is /dev/ttyS<n-1>, unless section "Ports" of the settings file
// has a key "COM<n>" naming another device.
#include <QObject>
#include <QPointer>
#include <QByteArray>
#include <functional>

#include "Port.h"

class QSerialPort;
class QSocketNotifier;
class QTcpSocket;

class TApdWinsockPort : public QObject, public TPort {
  Q_OBJECT
 public:
  explicit TApdWinsockPort(QObject* parent = nullptr);
  ~TApdWinsockPort() override;

  void SetDeviceLayer(TDeviceLayer layer) override;
  TDeviceLayer DeviceLayer() const override;
  void SetWsAddress(const std::string& address) override;
  std::string WsAddress() const override;
  void SetWsPort(const std::string& service) override;
  void SetTelnetProcessing(bool on) override;
  void SetBaud(int baud) override;
  void SetComNumber(int number) override;

  void Open() override;
  void Close() override;
  bool IsOpen() const override;
  void QueueOutputByte(std::uint8_t b) override;
  std::size_t OutputPending() const override;
  void WatchDrain() override;
  bool LinkFailed() const override;

  // The device file serial port `number` stands for (the settings file's
  // section "Ports" first); empty for a number of 0 or below.
  static std::string SerialDeviceFor(int number);
  // TCP port of a service name ("telnet" -> 23; 23 when unknown).
  static int ServicePort(const std::string& service);

  // The serial driver's calls on the device's descriptor: its drain (made on
  // the helper thread) and the drop of its output queue. Replaceable for the
  // tests: a pseudo-terminal's drain returns at once, where a UART's can block
  // or fail. Each returns 0, or -1 with errno set.
  struct TDriverCalls {
    std::function<int(int fd)> drain;
    std::function<int(int fd)> dropOutput;
  };
  void SetDriverCalls(TDriverCalls calls);

 private:
  void OpenNetwork();
  void OpenSerial();
  std::size_t BytesQueued() const;  // ours, Qt's and the kernel's
  void Flush();
  void StartDriverDrain();
  void DriverDrainEnded();
  void CloseDrainWake();
  void ArmAckCheck();

  TDeviceLayer layer_ = dlWin32;
  std::string address_;
  std::string service_ = "telnet";
  bool telnet_ = false;
  int baud_ = 1200;
  int comNumber_ = 2;
  bool open_ = false;
  bool failed_ = false;
  QByteArray queued_;  // bytes queued since the last write to Qt
  QSerialPort* serial_ = nullptr;
  QTcpSocket* socket_ = nullptr;

  // Serial: the driver's own drain (tcdrain) runs on a helper thread, which
  // signals its end through an eventfd watched from the event loop.
  TDriverCalls driver_;
  int drainWake_ = -1;
  QSocketNotifier* drainNotifier_ = nullptr;
  bool drainRunning_ = false;
  bool drainStale_ = false;  // bytes written since the last drain started

  // Network: the kernel tells nothing when the peer acknowledges bytes, so
  // while only the kernel holds some, a short timer (a timerfd, as Qt's
  // timers count whole milliseconds) wakes the waits.
  int ackTimer_ = -1;
  QSocketNotifier* ackNotifier_ = nullptr;
  bool ackArmed_ = false;
  long ackCheckUs_ = 0;
};
