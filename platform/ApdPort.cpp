#include "ApdPort.h"

#include <fcntl.h>
#include <netdb.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/timerfd.h>
#include <termios.h>
#include <unistd.h>

#include <QEventLoop>
#include <QHostAddress>
#include <QHostInfo>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

#include "Dialogs.h"
#include "Errors.h"
#include "IniFile.h"

namespace {

// The component's output buffer; the transmitter never queues more than a
// 200-byte piece, so this is only reached by a caller that never drains.
constexpr std::size_t OutputBufferSize = 4096;
// How long Open waits for a host name to resolve.
constexpr int LookupTimeoutMs = 10000;

std::string TrimBlanks(const std::string& s) {
  const std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// Bytes the kernel still holds for the descriptor: a UART's transmit queue,
// or a TCP socket's data not yet acknowledged by the peer.
std::size_t KernelQueued(qintptr fd) {
  if (fd < 0) return 0;
  int n = 0;
  if (ioctl(static_cast<int>(fd), TIOCOUTQ, &n) != 0 || n < 0) return 0;
  return static_cast<std::size_t>(n);
}

// While only the kernel holds bytes of a connected socket, waiting for the
// peer's acknowledgement, the kernel sends no event: the waits are woken to
// look again, first after AckFirstCheckUs (loopback and a local network
// acknowledge within it), then ever later up to AckLastCheckUs.
constexpr long AckFirstCheckUs = 50;
constexpr long AckLastCheckUs = 1000;

// What the driver's drain reports through its wake-up descriptor; one drain
// runs at a time, so the counter holds one of these.
constexpr std::uint64_t DrainDone = 1;
constexpr std::uint64_t DrainFailed = 2;

QHostAddress Resolve(const std::string& address) {
  const QString name = QString::fromLatin1(address);
  QHostAddress literal;
  if (literal.setAddress(name)) return literal;

  // Looked up without blocking the window: a nested loop until the answer
  // or the time-out comes.
  QEventLoop loop;
  QHostInfo info;
  bool answered = false;
  const int id = QHostInfo::lookupHost(name, &loop, [&](const QHostInfo& result) {
    Guarded([&] {
      info = result;
      answered = true;
      loop.quit();
    });
  });
  QTimer::singleShot(LookupTimeoutMs, &loop, &QEventLoop::quit);
  if (!answered) loop.exec();
  if (!answered) QHostInfo::abortHostLookup(id);
  if (answered && info.error() == QHostInfo::NoError) {
    for (const QHostAddress& a : info.addresses())
      if (a.protocol() == QAbstractSocket::IPv4Protocol) return a;
    if (!info.addresses().isEmpty()) return info.addresses().first();
  }
  throw EPortError("Unable to resolve host " + address);
}

}  // namespace

TApdWinsockPort::TApdWinsockPort(QObject* parent)
    : QObject(parent), driver_{::tcdrain, [](int fd) { return tcflush(fd, TCOFLUSH); }} {}

void TApdWinsockPort::SetDriverCalls(TDriverCalls calls) { driver_ = std::move(calls); }

TApdWinsockPort::~TApdWinsockPort() { Close(); }

void TApdWinsockPort::SetDeviceLayer(TDeviceLayer layer) {
  if (!open_) layer_ = layer;
}

TDeviceLayer TApdWinsockPort::DeviceLayer() const { return layer_; }

void TApdWinsockPort::SetWsAddress(const std::string& address) {
  if (open_) throw EPortError("Cannot change the address of an open port");
  address_ = TrimBlanks(address);
}

std::string TApdWinsockPort::WsAddress() const { return address_; }

void TApdWinsockPort::SetWsPort(const std::string& service) { service_ = service; }

// The sign wants the frame bytes as they are; no Telnet negotiation is ever
// done, so the setting is only kept.
void TApdWinsockPort::SetTelnetProcessing(bool on) { telnet_ = on; }

void TApdWinsockPort::SetBaud(int baud) { baud_ = baud; }

void TApdWinsockPort::SetComNumber(int number) { comNumber_ = number; }

std::string TApdWinsockPort::SerialDeviceFor(int number) {
  if (number <= 0) return "";
  const std::string key = "COM" + std::to_string(number);
  const std::string named = TrimBlanks(TIniFile(SettingsFilePath()).ReadString("Ports", key, ""));
  if (!named.empty()) return named;
  return "/dev/ttyS" + std::to_string(number - 1);
}

int TApdWinsockPort::ServicePort(const std::string& service) {
  const std::string s = TrimBlanks(service);
  if (!s.empty() && s.find_first_not_of("0123456789") == std::string::npos && s.size() <= 5) {
    const int n = std::stoi(s);
    if (n >= 1 && n <= 65535) return n;
  }
  if (!s.empty()) {
    if (const servent* e = getservbyname(s.c_str(), "tcp")) return ntohs(static_cast<std::uint16_t>(e->s_port));
  }
  return 23;
}

void TApdWinsockPort::Open() {
  if (open_) return;
  failed_ = false;
  queued_.clear();
  if (layer_ == dlWinsock)
    OpenNetwork();
  else
    OpenSerial();
}

void TApdWinsockPort::OpenNetwork() {
  if (address_.empty()) throw EPortError("No address to connect to");
  const QHostAddress host = Resolve(address_);
  socket_ = new QTcpSocket(this);
  // errorOccurred can come twice for one failure (and once more from the
  // close that follows); the first one counts.
  connect(socket_, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
    Guarded([this] { failed_ = true; });
  });
  connect(socket_, &QAbstractSocket::connected, this, [this] { Guarded([this] { Flush(); }); });
  // Whatever the peer sends (an echo, a converter's chatter) is dropped as
  // it comes, so it cannot pile up in memory. Capping Qt's read buffer
  // instead would leave it in the kernel, and unread bytes at close make
  // the kernel reset the connection.
  connect(socket_, &QIODevice::readyRead, this, [this] {
    Guarded([this] { socket_->skip(socket_->bytesAvailable()); });
  });
  // Each write to the kernel starts the looks for its acknowledgement afresh.
  ackCheckUs_ = AckFirstCheckUs;
  connect(socket_, &QIODevice::bytesWritten, this, [this] { ackCheckUs_ = AckFirstCheckUs; });
  ackTimer_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (ackTimer_ >= 0) {
    ackNotifier_ = new QSocketNotifier(ackTimer_, QSocketNotifier::Read, this);
    connect(ackNotifier_, &QSocketNotifier::activated, this, [this] {
      std::uint64_t expired = 0;
      (void)!read(ackTimer_, &expired, sizeof expired);
      ackArmed_ = false;
    });
  }
  open_ = true;
  socket_->connectToHost(host, static_cast<quint16>(ServicePort(service_)));
}

void TApdWinsockPort::OpenSerial() {
  const std::string device = SerialDeviceFor(comNumber_);
  if (device.empty()) throw EPortError("Serial port " + std::to_string(comNumber_) + " does not exist");
  auto* serial = new QSerialPort(this);
  serial->setPortName(QString::fromLatin1(device));
  serial->setDataBits(QSerialPort::Data8);
  serial->setParity(QSerialPort::NoParity);
  serial->setStopBits(QSerialPort::OneStop);
  serial->setFlowControl(QSerialPort::NoFlowControl);
  if (baud_ <= 0 || !serial->setBaudRate(baud_) || !serial->open(QIODevice::ReadWrite)) {
    const std::string why = serial->errorString().toStdString();
    delete serial;
    throw EPortError("Cannot open " + device + ": " + why);
  }
  // A pseudo-terminal or a three-wire adapter has no modem lines; opening
  // raises them where they exist, so a refusal here is no failure.
  serial->setDataTerminalReady(true);
  serial->setRequestToSend(true);
  serial->clearError();
  // The sign sends nothing we read; anything that comes in is dropped.
  connect(serial, &QSerialPort::readyRead, this, [serial] { Guarded([serial] { serial->readAll(); }); });
  // Once Qt has handed everything to the driver, the driver's own drain
  // follows the bytes out of its queue and the UART's or adapter's FIFO.
  connect(serial, &QSerialPort::bytesWritten, this, [this] {
    Guarded([this] {
      if (serial_ && serial_->bytesToWrite() == 0) StartDriverDrain();
    });
  });
  connect(serial, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
    Guarded([this, e] {
      if (e != QSerialPort::NoError && e != QSerialPort::TimeoutError) failed_ = true;
    });
  });
  drainWake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (drainWake_ < 0) {
    delete serial;
    throw EPortError("Cannot open " + device + ": " + std::strerror(errno));
  }
  drainNotifier_ = new QSocketNotifier(drainWake_, QSocketNotifier::Read, this);
  connect(drainNotifier_, &QSocketNotifier::activated, this, [this] { Guarded([this] { DriverDrainEnded(); }); });
  drainRunning_ = false;
  drainStale_ = false;
  serial_ = serial;
  open_ = true;
}

// tcdrain blocks until the driver has sent everything written so far, so it
// runs on a thread of its own and the window keeps running; the waits of the
// transmitter bound how long anyone waits for it. The thread works on
// duplicates of the descriptors: closing the port while it still runs (after
// a wait hit its bound) leaves it nothing that could be reused under it.
void TApdWinsockPort::StartDriverDrain() {
  if (drainRunning_ || !serial_) return;
  drainStale_ = false;
  const int tty = fcntl(static_cast<int>(serial_->handle()), F_DUPFD_CLOEXEC, 0);
  const int wake = tty >= 0 ? fcntl(drainWake_, F_DUPFD_CLOEXEC, 0) : -1;
  if (wake < 0) {
    if (tty >= 0) close(tty);
    return;  // no descriptor to spare: the queue's own count has to do
  }
  try {
    std::thread([tty, wake, drain = driver_.drain] {
      int rc = 0;
      while ((rc = drain(tty)) != 0 && errno == EINTR) {
      }
      close(tty);
      // A drain the driver could not finish (the adapter is gone, say) is a
      // failed link, not an empty queue.
      const std::uint64_t outcome = rc == 0 ? DrainDone : DrainFailed;
      (void)!write(wake, &outcome, sizeof outcome);
      close(wake);
    }).detach();
  } catch (const std::system_error&) {
    close(tty);
    close(wake);
    return;
  }
  drainRunning_ = true;
}

void TApdWinsockPort::DriverDrainEnded() {
  std::uint64_t outcome = 0;
  if (read(drainWake_, &outcome, sizeof outcome) != sizeof outcome) return;
  drainRunning_ = false;
  if (outcome != DrainDone) failed_ = true;
  // Bytes written while that drain ran need one of their own.
  if (drainStale_ && serial_ && serial_->bytesToWrite() == 0) StartDriverDrain();
}

void TApdWinsockPort::CloseDrainWake() {
  delete drainNotifier_;
  drainNotifier_ = nullptr;
  if (drainWake_ >= 0) close(drainWake_);
  drainWake_ = -1;
  drainRunning_ = false;
  drainStale_ = false;
}

void TApdWinsockPort::Close() {
  if (serial_) {
    // A drain still under way here means a wait gave up on it: what the
    // driver still holds is dropped, which also ends the drain's thread
    // instead of leaving it, and the device, held by a stuck adapter.
    if (drainRunning_ && serial_->handle() >= 0) driver_.dropOutput(static_cast<int>(serial_->handle()));
    serial_->disconnect(this);
    serial_->close();
    delete serial_;
    serial_ = nullptr;
    CloseDrainWake();
  }
  if (socket_) {
    socket_->disconnect(this);
    // Whatever Qt still holds is dropped; what the kernel holds still goes
    // out with the orderly close of the descriptor.
    socket_->abort();
    delete socket_;
    socket_ = nullptr;
    delete ackNotifier_;
    ackNotifier_ = nullptr;
    if (ackTimer_ >= 0) close(ackTimer_);
    ackTimer_ = -1;
    ackArmed_ = false;
  }
  queued_.clear();
  open_ = false;
}

bool TApdWinsockPort::IsOpen() const { return open_; }

void TApdWinsockPort::QueueOutputByte(std::uint8_t b) {
  if (!open_) throw EPortError("Port not open");
  if (BytesQueued() >= OutputBufferSize) throw EPortError("Output buffer too small for block");
  queued_.append(static_cast<char>(b));
  Flush();
}

void TApdWinsockPort::Flush() {
  if (queued_.isEmpty()) return;
  QIODevice* device = nullptr;
  if (serial_) device = serial_;
  if (socket_ && socket_->state() == QAbstractSocket::ConnectedState) device = socket_;
  if (!device) return;  // not connected yet: kept until the connection is made
  const qint64 n = device->write(queued_);
  if (n < 0) {
    failed_ = true;
    return;
  }
  queued_.remove(0, static_cast<qsizetype>(n));
  if (n > 0 && device == serial_) drainStale_ = true;
}

std::size_t TApdWinsockPort::BytesQueued() const {
  if (!open_) return 0;
  std::size_t n = static_cast<std::size_t>(queued_.size());
  if (serial_) {
    n += static_cast<std::size_t>(serial_->bytesToWrite()) + KernelQueued(serial_->handle());
  } else if (socket_) {
    n += static_cast<std::size_t>(socket_->bytesToWrite());
    if (socket_->state() == QAbstractSocket::ConnectedState) n += KernelQueued(socket_->socketDescriptor());
  }
  return n;
}

std::size_t TApdWinsockPort::OutputPending() const {
  const std::size_t n = BytesQueued();
  // Until the driver's drain has ended, something is still on its way out
  // even when the queue reads empty (a FIFO the queue does not count).
  if (serial_ && (drainStale_ || drainRunning_)) return std::max<std::size_t>(1, n);
  return n;
}

// The serial drain's end comes through its own wake-up descriptor; only the
// network needs a wake-up here, once Qt has handed everything to the kernel.
// The kernel's queue is not asked again: the peer's acknowledgement may have
// emptied it since the wait last looked, and with nothing armed the wait
// would sleep to its bound. A wake-up that finds the queue empty costs a look.
void TApdWinsockPort::WatchDrain() {
  if (socket_ && queued_.isEmpty() && socket_->bytesToWrite() == 0) ArmAckCheck();
}

void TApdWinsockPort::ArmAckCheck() {
  if (ackTimer_ < 0 || ackArmed_) return;
  itimerspec when{};
  when.it_value.tv_nsec = ackCheckUs_ * 1000;
  if (timerfd_settime(ackTimer_, 0, &when, nullptr) != 0) return;
  ackArmed_ = true;
  ackCheckUs_ = std::min(ackCheckUs_ * 2, AckLastCheckUs);
}

bool TApdWinsockPort::LinkFailed() const { return failed_; }
