// The port component on its own: names, settings, and real devices.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <cstdio>
#include <termios.h>

#include "ApdPort.h"
#include "DriverDouble.h"
#include "Errors.h"
#include "IniFile.h"
#include "LoopbackSign.h"
#include "Pty.h"
#include "TempDir.h"
#include "SettingsFile.h"

namespace {

// Lets the port work until nothing is pending, or the time is up.
bool Drain(TApdWinsockPort& port, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  // The port sends only while the event loop turns, so each pass runs it for up to 5 ms. A failed
  // link does not end the loop early; callers check LinkFailed themselves.
  while (port.OutputPending() != 0) {
    if (t.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

void QueueText(TApdWinsockPort& port, const std::string& text) {
  // The cast keeps bytes above 0x7F intact where char is signed: '\xff' is queued as 255.
  for (char c : text) port.QueueOutputByte(static_cast<std::uint8_t>(c));
}

// The real port opened on a pty, its driver's drains as the script has them.
struct TDrainRig {
  // The order of these members matters twice. They are destroyed from last to first, so the port
  // goes before the driver whose calls it uses, and the tests unpack the rig by position as ini,
  // pty, driver, port.
  TSettingsFile ini;
  TPtySign pty;
  TDriverDouble driver;
  TApdWinsockPort port;
  explicit TDrainRig(std::vector<TDriverDouble::TDrain> script) : driver(std::move(script)) {
    // The name and the driver calls are in place before Open, which looks up the device for COM1.
    // The device layer keeps its default, the serial one.
    pty.NameAsCom(1);
    port.SetDriverCalls(driver.Calls());
    port.SetComNumber(1);
    port.Open();
  }
};

}  // namespace

TEST(PortNames, ServicePortOfANameOrNumber) {
  EXPECT_EQ(TApdWinsockPort::ServicePort("telnet"), 23);
  // The fallback is 23 as well, so "telnet" alone would not prove that names are looked up; "ssh"
  // does.
  EXPECT_EQ(TApdWinsockPort::ServicePort("ssh"), 22);
  EXPECT_EQ(TApdWinsockPort::ServicePort("no-such-service"), 23);
  EXPECT_EQ(TApdWinsockPort::ServicePort(""), 23);
  EXPECT_EQ(TApdWinsockPort::ServicePort("4001"), 4001);
  EXPECT_EQ(TApdWinsockPort::ServicePort("65535"), 65535);
  // Numbers outside 1 to 65535 fall back to 23, just as unknown and empty names do.
  EXPECT_EQ(TApdWinsockPort::ServicePort("0"), 23);
  EXPECT_EQ(TApdWinsockPort::ServicePort("70000"), 23);
}

TEST(PortNames, SerialDeviceOfAPortNumber) {
  // Section and key are in lower case with blanks around the equals sign, and still have to match
  // COM2.
  TSettingsFile ini("; devices\r\n[ports]\r\ncom2 = /dev/ttyUSB7\r\n[Comm]\r\nPort=2\r\n");
  // A port without an entry gets the system's serial device counted from zero: 1 gives ttyS0 and 4
  // gives ttyS3.
  EXPECT_EQ(TApdWinsockPort::SerialDeviceFor(1), "/dev/ttyS0");
  EXPECT_EQ(TApdWinsockPort::SerialDeviceFor(2), "/dev/ttyUSB7");
  EXPECT_EQ(TApdWinsockPort::SerialDeviceFor(4), "/dev/ttyS3");
  // Numbers below 1 have no device. The empty name is what makes Open fail for them.
  EXPECT_EQ(TApdWinsockPort::SerialDeviceFor(0), "");
  EXPECT_EQ(TApdWinsockPort::SerialDeviceFor(-3), "");
}

TEST(PortSettings, AddressIsTrimmedAndFixedWhileOpen) {
  TSettingsFile ini;
  TPtySign pty;
  pty.NameAsCom(1);
  TApdWinsockPort port;
  port.SetWsAddress("  10.0.0.9 \t");
  EXPECT_EQ(port.WsAddress(), "10.0.0.9");
  EXPECT_EQ(port.OutputPending(), 0u);
  EXPECT_THROW(port.QueueOutputByte('x'), EPortError);
  port.Close();  // closing a closed port does nothing

  port.SetDeviceLayer(dlWin32);
  port.SetComNumber(1);
  port.SetBaud(9600);
  port.Open();
  EXPECT_TRUE(port.IsOpen());
  EXPECT_THROW(port.SetWsAddress("10.0.0.10"), EPortError);
  EXPECT_EQ(port.WsAddress(), "10.0.0.9");
  // Unlike the address, which throws, a change of layer on an open port is ignored without an
  // error, so the old value has to be read back.
  port.SetDeviceLayer(dlWinsock);  // refused while open
  EXPECT_EQ(port.DeviceLayer(), dlWin32);
  port.Close();
  EXPECT_FALSE(port.IsOpen());
  port.SetDeviceLayer(dlWinsock);
  EXPECT_EQ(port.DeviceLayer(), dlWinsock);
}

TEST(SerialPort, OpensTheNamedDeviceRaw8N1AtTheRateAndSendsBytesUnchanged) {
  TSettingsFile ini;
  TPtySign pty;
  pty.NameAsCom(3);
  TApdWinsockPort port;
  port.SetComNumber(3);
  port.SetBaud(19200);
  port.Open();

  const termios t = pty.LineSettings();
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_FALSE(t.c_cflag & PARENB);
  EXPECT_FALSE(t.c_cflag & CSTOPB);
  EXPECT_FALSE(t.c_cflag & CRTSCTS);
  EXPECT_FALSE(t.c_iflag & (IXON | IXOFF));
  EXPECT_FALSE(t.c_oflag & OPOST);  // no LF -> CR LF on the way out
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B19200));

  // The literal is split after \x07 because a hex escape takes in all hex digits that follow, and
  // would swallow "255". The lone LF and the CR LF pair would both be altered if output processing
  // were on.
  const std::string bytes = std::string("\x04\x07" "255\xff\r\x1b\n\r\n\x12", 12);
  for (char c : bytes) port.QueueOutputByte(static_cast<std::uint8_t>(c));
  EXPECT_GT(port.OutputPending(), 0u);
  EXPECT_TRUE(Drain(port, 2000));
  ASSERT_TRUE(pty.WaitFor(bytes.size(), 2000));
  EXPECT_EQ(pty.Received(), bytes);
  EXPECT_FALSE(port.LinkFailed());
  port.Close();
  EXPECT_EQ(port.OutputPending(), 0u);
}

TEST(SerialPort, OpenFailsForAMissingDeviceAndForPortZero) {
  TSettingsFile ini("[Ports]\r\nCOM4=/nonexistent/ttyORN\r\n");
  TApdWinsockPort port;
  // COM4 has an entry whose device is missing, while 0 and -1 have no device name at all. One port
  // object serves all three, so a failed Open must leave it closed and ready for new settings.
  for (int n : {4, 0, -1}) {
    port.SetComNumber(n);
    EXPECT_THROW(port.Open(), EPortError) << n;
    EXPECT_FALSE(port.IsOpen()) << n;
  }
}

TEST(SerialPort, ASecondOpenOfTheSameDeviceFails) {
  TSettingsFile ini;
  TPtySign pty;
  pty.NameAsCom(1);
  TApdWinsockPort first, second;
  first.SetComNumber(1);
  second.SetComNumber(1);
  first.Open();
  EXPECT_THROW(second.Open(), EPortError);
  first.Close();
  // The same object that was just refused opens now, so a failed Open leaves nothing behind that
  // blocks a later one.
  second.Open();  // free again
  EXPECT_TRUE(second.IsOpen());
}

TEST(SerialPort, QueueingBeyondTheOutputBufferFails) {
  TSettingsFile ini;
  TPtySign pty;
  pty.NameAsCom(2);
  TApdWinsockPort port;
  port.SetComNumber(2);
  port.Open();
  // Without a turn of the event loop nothing leaves the buffer.
  for (int i = 0; i < 4096; ++i) port.QueueOutputByte('a');
  // Caught by hand and not with EXPECT_THROW, because the text of the error is checked too. The
  // 4096 bytes before it fill the buffer exactly.
  try {
    port.QueueOutputByte('a');
    FAIL() << "the 4097th byte was queued";
  } catch (const EPortError& e) {
    EXPECT_STREQ(e.what(), "Output buffer too small for block");
  }
}

TEST(SerialDrain, ACloseWhileTheDriverDrainsDropsWhatTheDriverHoldsWhichEndsTheDrain) {
  TDrainRig rig({TDriverDouble::Blocks});
  auto& [ini, pty, driver, port] = rig;
  QueueText(port, "abc");
  ASSERT_TRUE(driver.WaitCalled(1, 2000));
  EXPECT_GT(port.OutputPending(), 0u);  // until the drain has ended

  port.Close();
  // Exactly one drop, made on the device that the pty stands for.
  EXPECT_EQ(driver.Drops(), std::vector<dev_t>{TDriverDouble::DeviceOf(pty.DeviceName())});
  EXPECT_TRUE(driver.WaitReturned(1, 2000));
}

TEST(SerialDrain, AReopenWhileAnEarlierDrainHangsOnTakesTheNextFrameUndisturbedByThatDrainsEnd) {
  // A stuck adapter: the first drain outlives the close's drop.
  TDrainRig rig({TDriverDouble::Hangs, TDriverDouble::Blocks});
  auto& [ini, pty, driver, port] = rig;
  QueueText(port, "first");
  ASSERT_TRUE(driver.WaitCalled(1, 2000));
  // The bytes have already reached the pty although the drain has not returned, so the close below
  // cannot take them back.
  ASSERT_TRUE(pty.WaitFor(5, 2000));
  port.Close();

  port.Open();
  QueueText(port, "second");
  ASSERT_TRUE(driver.WaitCalled(2, 2000));
  // Both drains are running now: the close did not end the first one, and the reopened port did
  // not wait for it.
  EXPECT_EQ(driver.Returned(), 0);
  // The earlier drain ends now, and badly; the new link must not take it
  // for its own drain's end.
  driver.End(0, EIO);
  ASSERT_TRUE(driver.WaitReturned(1, 2000));
  // Turns the event loop for a while, so that a wrongly accepted end of the old drain would have
  // shown itself before the checks.
  QTest::qWait(100);
  EXPECT_FALSE(port.LinkFailed());
  EXPECT_GT(port.OutputPending(), 0u);

  // Ending the second drain without an error is what finally empties the count of pending bytes.
  driver.End(1);
  EXPECT_TRUE(Drain(port, 2000));
  EXPECT_FALSE(port.LinkFailed());
  ASSERT_TRUE(pty.WaitFor(11, 2000));
  EXPECT_EQ(pty.Received(), "firstsecond");
  port.Close();
  EXPECT_EQ(driver.Drops().size(), 1u);  // no drain ran at the second close
}

TEST(NetworkPort, BytesQueuedBeforeTheConnectionGoOutOnceItIsMade) {
  TLoopbackSign sign;
  TApdWinsockPort port;
  port.SetDeviceLayer(dlWinsock);
  port.SetWsAddress(TLoopbackSign::Address);
  port.SetWsPort(sign.Port());
  port.Open();
  // The length is given because of the 0x00 in the middle; without it the string would stop after
  // three bytes. 0xFF and CR have a special meaning in telnet, and must arrive neither doubled nor
  // padded.
  const std::string bytes("\xff\xff\r\x00\r", 5);
  for (char c : bytes) port.QueueOutputByte(static_cast<std::uint8_t>(c));
  EXPECT_EQ(port.OutputPending(), bytes.size());  // still connecting
  EXPECT_TRUE(Drain(port, 5000));
  ASSERT_TRUE(sign.WaitFor(bytes.size(), 5000));
  EXPECT_EQ(sign.Received(), bytes);
  EXPECT_FALSE(port.LinkFailed());
  port.Close();
  EXPECT_TRUE(sign.WaitClosed(5000));
  // Compared again after the close, to show that closing adds no bytes of its own.
  EXPECT_EQ(sign.Received(), bytes);
}

TEST(NetworkPort, ARefusedConnectionIsALinkFailure) {
  TApdWinsockPort port;
  port.SetDeviceLayer(dlWinsock);
  port.SetWsAddress("127.0.0.1");
  port.SetWsPort(TLoopbackSign::RefusedPort());
  port.Open();  // returns before the connection is tried
  port.QueueOutputByte('x');
  // The refusal arrives through the event loop as a flag and not as an exception, so the loop is
  // turned until LinkFailed is set or 5 seconds have passed.
  QElapsedTimer t;
  t.start();
  while (!port.LinkFailed() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_TRUE(port.LinkFailed());
  port.Close();
  EXPECT_FALSE(port.IsOpen());
}

TEST(NetworkPort, OpenFailsWithoutAnAddressOrForAnInvalidName) {
  TApdWinsockPort port;
  port.SetDeviceLayer(dlWinsock);
  port.SetWsPort("23");
  // The blanks are trimmed to an empty address, and the last one is no valid host name. These fail
  // in Open itself, unlike a refused connection, which shows only later.
  for (const char* address : {"", "   ", "bad name!"}) {
    port.SetWsAddress(address);
    EXPECT_THROW(port.Open(), EPortError) << '"' << address << '"';
    EXPECT_FALSE(port.IsOpen());
  }
}
