// The send commands through the real window, its dialogs and a real link: a
// loopback TCP listener or a pseudo-terminal stands in for the sign.
#include <functional>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <ctime>

#include "Frames.h"
#include "MainWindowFixture.h"
#include "ModalAnswer.h"
#include "OrnGlob.h"
#include "Orncomm.h"
#include "Ornflash.h"
#include "Ornscrl.h"
#include "Ornsd.h"
#include "Ornsend.h"
#include "RadioGroup.h"
#include "Schdlg.h"
#include "SpinEdit.h"
#include "Transmitter.h"

namespace {

// The local time the 22-byte clock frame carries, as seconds since the epoch.
std::time_t FrameClock(const std::string& f) {
  // Reads two digits at a fixed offset: time at 7 to 12, the bytes 1B 'F' at 13 and 14, then
  // month, day and year at 15 to 20.
  const auto two = [&](std::size_t at) { return std::stoi(f.substr(at, 2)); };
  std::tm t{};
  t.tm_hour = two(7);
  t.tm_min = two(9);
  t.tm_sec = two(11);
  // `tm_mon` counts from 0, so "03" in the frame becomes 2.
  t.tm_mon = two(15) - 1;
  t.tm_mday = two(17);
  t.tm_year = 100 + two(19);  // the frame's year is modulo 100; these tests run after 2000
  // A negative value lets mktime work out whether daylight saving time applies on that date; a
  // fixed 0 would shift summer times by an hour.
  t.tm_isdst = -1;
  return std::mktime(&t);
}

void ExpectClockFrame(const std::string& frame, std::time_t sentAt) {
  // The size is asserted first because the fixed offsets below rely on all 22 bytes. A failure
  // here leaves this helper, not the calling test.
  ASSERT_EQ(frame.size(), 22u) << Hex(frame);
  EXPECT_EQ(frame.substr(0, 7), Bytes({0x04, 0x07, '0', '0', '0', 0x1B, 'E'})) << Hex(frame);
  EXPECT_EQ(frame.substr(13, 2), Bytes({0x1B, 'F'})) << Hex(frame);
  EXPECT_EQ(frame.back(), '\x12');
  // These are the twelve digit positions; 13 and 14 are left out because they hold the second
  // marker pair.
  for (std::size_t i : {7, 8, 9, 10, 11, 12, 15, 16, 17, 18, 19, 20})
    EXPECT_TRUE(frame[i] >= '0' && frame[i] <= '9') << Hex(frame);
  // One second either way allows for the clock ticking between the test's reading and the
  // program's. A frame stamped after the network link's 2-second wait would fall outside it.
  EXPECT_LE(std::abs(static_cast<long>(FrameClock(frame) - sentAt)), 1L) << Hex(frame);
}

// What the window shows while a send is under way, sampled from a timer.
struct TDuringSend {
  // Each default is the opposite of what the test expects, so a timer that never fires cannot pass
  // as a good sample.
  bool sampled = false;
  bool sendingShown = false;
  bool busy = false;
  bool sendCommandsEnabled = true;
  bool editCommandsEnabled = false;
};

TEST_F(MainWindowTest, SendDateTimeThroughTheMenuReachesALoopbackSign) {
  TLoopbackSign sign;
  StartOnNetwork(sign);
  TDuringSend during;
  // The network link waits 2 seconds before the first byte: sample then, and
  // try to start a second send and Configuration meanwhile.
  QTimer::singleShot(1000, Form1, [&] {
    during.sampled = true;
    during.sendingShown = SendData1->isVisible();
    during.busy = Form1->SendBusy();
    // Starts false and is OR-ed over the six actions, so a single one left enabled turns it true
    // and fails the test.
    during.sendCommandsEnabled = false;
    for (QAction* a : {Form1->Configuration1, Form1->SendMessage1, Form1->SetupFlashRate1,
                       Form1->SetupScrollRate1, Form1->SendDateTime1, Form1->Scheduler1})
      during.sendCommandsEnabled = during.sendCommandsEnabled || a->isEnabled();
    during.editCommandsEnabled = Form1->AddNew1->isEnabled() && Form1->Open1->isEnabled() &&
                                 Form1->Print1->isEnabled();
    // The handlers are also called directly, past the disabled menu entries, so the handlers
    // themselves have to refuse while a send is under way.
    Form1->SendDateTime1->trigger();
    Form1->SendDateTime1Click(nullptr);
    Form1->Configuration1Click(nullptr);
    Form1->Scheduler1Click(nullptr);
  });
  // Read before the command, because the trigger returns only when the send is over, more than 2
  // seconds later.
  const std::time_t sentAt = std::time(nullptr);
  // No dialog may open: neither the second send nor Configuration starts.
  WithModals([] { Form1->SendDateTime1->trigger(); }, {});

  ASSERT_TRUE(sign.WaitFor(22, 3000));
  ExpectClockFrame(sign.Received(), sentAt);
  // A second send that had slipped through would show up here as another connection.
  EXPECT_EQ(sign.Connections(), 1);
  EXPECT_EQ(Form1->TxBuffer.Bytes(), sign.Received());

  EXPECT_TRUE(during.sampled);
  EXPECT_TRUE(during.sendingShown);
  EXPECT_TRUE(during.busy);
  EXPECT_FALSE(during.sendCommandsEnabled);
  EXPECT_TRUE(during.editCommandsEnabled);
  // Afterwards everything is as before.
  EXPECT_FALSE(SendData1->isVisible());
  EXPECT_FALSE(Form1->SendBusy());
  EXPECT_TRUE(Form1->SendDateTime1->isEnabled());
  EXPECT_TRUE(Form1->Configuration1->isEnabled());
  EXPECT_FALSE(Form1->ApdComPort1.IsOpen());
}

TEST_F(MainWindowTest, SendDateTimeReachesASerialSign) {
  TPtySign pty;
  StartOnSerial(pty);
  const std::time_t sentAt = std::time(nullptr);
  WithModals([] { Form1->SendDateTime1->trigger(); }, {});
  ASSERT_TRUE(pty.WaitFor(22, 3000));
  ExpectClockFrame(pty.Received(), sentAt);
  EXPECT_FALSE(SendData1->isVisible());
}

TEST_F(MainWindowTest, ClosingDuringASendWaitsForTheSendToEnd) {
  TLoopbackSign sign;
  StartOnNetwork(sign);
  bool openWhileSending = false;
  // Armed before the trigger and due at 500 ms, which falls inside the network link's wait before
  // its first byte. The close request therefore arrives while the send is still running.
  QTimer::singleShot(500, Form1, [&] {
    Form1->close();
    openWhileSending = Form1->isVisible() && Form1->SendBusy();
  });
  Form1->SendDateTime1->trigger();
  EXPECT_TRUE(openWhileSending);
  // The whole frame must have arrived although the close was requested before its first byte went
  // out.
  EXPECT_EQ(sign.Received().size(), 22u);
  // Once the send has ended the close goes ahead, with no question: nothing
  // was changed.
  WithModals([] { EXPECT_TRUE(WaitUntil([] { return !Form1->isVisible(); })); }, {});
}

TEST_F(MainWindowTest, APortThatCannotBeOpenedIsReported) {
  // The [Ports] entry points COM1 at a path that does not exist in the test's own directory, so
  // opening it fails on every machine.
  WriteSettings("[Comm]\r\nPort=1\r\nBaud=9600\r\nIP=127.0.0.1\r\n[Ports]\r\nCOM1=" +
                dir_.File("no-such-device") + "\r\n");
  Start();
  WithModals([] { Form1->SendDateTime1->trigger(); },
             {[](QWidget* w) {
               EXPECT_EQ(MessageText(w), OpenFailedMessage);
               // The sending window has to be gone by the time the message is up, not just after
               // it is answered.
               EXPECT_FALSE(SendData1->isVisible());
               ClickButton(w, "OK");
             }});
  EXPECT_FALSE(Form1->SendBusy());
  EXPECT_TRUE(Form1->SendDateTime1->isEnabled());
}

TEST_F(MainWindowTest, ConfigurationAppliesTheLinkAtOnceAndCancelKeepsIt) {
  TLoopbackSign sign;
  Start();  // no settings file: Port 2
  ASSERT_EQ(Form1->ApdComPort1.DeviceLayer(), dlWin32);
  const auto configure = [](const char* button) {
    // Captures by copy, since the returned function runs after `configure` has returned.
    return [=](QWidget* w) {
      ASSERT_EQ(w, ComSetupDlg);
      // Buttons count from 0 and ports from 1: button 4 is stored as Port 5, checked after OK
      // below.
      ComSetupDlg->RadioGroup1->Button(4)->click();  // "Use IP"
      ComSetupDlg->Edit1->setText("127.0.0.1");
      ClickButton(w, button);
    };
  };
  WithModals([] { Form1->Configuration1->trigger(); }, {configure("Cancel")});
  EXPECT_EQ(Form1->ApdComPort1.DeviceLayer(), dlWin32);
  EXPECT_EQ(Form1->ApdComPort1.WsAddress(), "192.168.1.100");

  WithModals([] { Form1->Configuration1->trigger(); }, {configure("OK")});
  EXPECT_EQ(CommSettings->Port, 5);
  EXPECT_EQ(Form1->ApdComPort1.DeviceLayer(), dlWinsock);
  EXPECT_EQ(Form1->ApdComPort1.WsAddress(), "127.0.0.1");
  // The next send takes the new link.
  Form1->ApdComPort1.SetWsPort(sign.Port());
  WithModals([] { Form1->SendDateTime1->trigger(); }, {});
  EXPECT_TRUE(sign.WaitFor(22, 3000));
}

// ---- Send Message --------------------------------------------------------------

std::function<void(QWidget*)> AnswerAddress(const QString& address, const QString& number) {
  return [=](QWidget* w) {
    // The cast gives null for a window of another class, which is how a wrong dialog is noticed.
    auto* d = qobject_cast<TAskSend1*>(w);
    if (!d) {
      // Fail at once rather than leave the wrong window waiting for an answer.
      ADD_FAILURE() << "expected the address dialog, got " << w->metaObject()->className();
      w->close();
      return;
    }
    // Typed as text rather than set as a value, so that empty and out-of-range entries such as
    // "300" reach the dialog as a user would enter them.
    TypeInto(d->SpinEdit1, address);
    TypeInto(d->SpinEdit2, number);
    d->OKBtn->click();
  };
}

const std::vector<std::string> WorkedExample = {"Open,Centered,2 Pauses,^R^HI",
                                                "Scroll,NotCentered,0 Pauses,^G^OK"};

TEST_F(MainWindowTest, SendMessageSendsTheWholeListToALoopbackSign) {
  TLoopbackSign sign;
  StartOnNetwork(sign);
  AddLines(WorkedExample);
  WithModals([] { Press(Qt::Key_F9); }, {AnswerAddress("5", "3")});
  ASSERT_TRUE(sign.WaitFor(20, 3000));
  // An 8-byte head carries address 005 and number 03. The first line follows as 1E 17 H I 10 10,
  // the second as 02 17 05 O K, and 12 closes the frame: 8 + 6 + 5 + 1 = 20 bytes.
  EXPECT_EQ(Hex(sign.Received()),
            Hex(Bytes({0x04, 0x07, '0', '0', '5', 0x0A, '0', '3', 0x1E, 0x17, 'H', 'I', 0x10,
                       0x10, 0x02, 0x17, 0x05, 'O', 'K', 0x12})));
  EXPECT_FALSE(Form1->Modified);
}

struct TAddressCase {
  const char* name;
  const char* address;
  const char* number;
  const char* head;  // the five bytes after 04 07 (address, 0A excluded) and the number
};

class SendMessageBoxesTest : public MainWindowTest,
                             public ::testing::WithParamInterface<TAddressCase> {};

TEST_P(SendMessageBoxesTest, ValuesComeInsideTheirRanges) {
  const TAddressCase& c = GetParam();
  TPtySign pty;
  StartOnSerial(pty);
  AddLines({"Open,NotCentered,0 Pauses,|TIME|"});
  WithModals([] { Form1->SendMessage1->trigger(); }, {AnswerAddress(c.address, c.number)});
  ASSERT_TRUE(pty.WaitFor(13, 3000));
  // `head` is split around the 0A: "25507" gives address "255" and number "07". The 13 bytes are 2
  // + 3 + 1 + 2 and the 5 of the tail.
  const std::string head(c.head);
  EXPECT_EQ(Hex(pty.Received()),
            Hex("\x04\x07" + head.substr(0, 3) + "\x0A" + head.substr(3, 2) +
                Bytes({0x1E, 0x17, 0x16, 0x03, 0x12})));
  // The markers are expanded for the sign only.
  EXPECT_EQ(Form1->Items(), std::vector<std::string>{"Open,NotCentered,0 Pauses,|TIME|"});
}

// Typed 300 is sent as 255, an empty number as 01 and 40 as 32, while address 0 stays 000. The
// case names become part of the test names, so they must be unique and free of spaces and dashes.
INSTANTIATE_TEST_SUITE_P(
    Boxes, SendMessageBoxesTest,
    ::testing::Values(TAddressCase{"AddressAboveRange", "300", "7", "25507"},
                      TAddressCase{"EmptyNumber", "12", "", "01201"},
                      TAddressCase{"NumberAboveRange", "0", "40", "00032"}),
    [](const ::testing::TestParamInfo<TAddressCase>& i) { return std::string(i.param.name); });

TEST_F(MainWindowTest, SendMessageWithoutABlockOrCancelledSendsNothing) {
  TPtySign pty;
  StartOnSerial(pty);
  // An empty list: no dialog at all.
  WithModals([] { Press(Qt::Key_F9); }, {});
  AddLines(WorkedExample);
  // Counts show events because a window shown and hidden again during the command would escape a
  // later isVisible check. The counter is a child of SendData1 but lives on the stack, so it must
  // go before its parent; it does, as TearDown runs after the test body.
  TShowCounter shown(SendData1);
  WithModals([] { Form1->SendMessage1->trigger(); },
             {[](QWidget* w) { ClickButton(w, "Cancel"); }});
  // Gives stray bytes time to arrive; checking at once could pass merely because nothing had been
  // delivered yet.
  QTest::qWait(200);
  EXPECT_EQ(shown.Count(), 0);
  EXPECT_EQ(pty.Received(), "");
}

TEST_F(MainWindowTest, SendMessageRefusesAFrameTooLargeForTheBuffer) {
  TPtySign pty;
  StartOnSerial(pty);
  // 80 blocks of 250 letters: more than the 20000 bytes a frame may hold.
  const std::string line = "Open,NotCentered,0 Pauses," + std::string(250, 'A');
  // The letters alone make 80 x 250 = 20000 bytes, so the head and the closing byte are already
  // enough to exceed the limit.
  AddLines(std::vector<std::string>(80, line));
  // The answers are used in order: the address dialog still comes first, and the refusal follows
  // once it is confirmed.
  WithModals([] { Form1->SendMessage1->trigger(); },
             {AnswerAddress("1", "1"), [](QWidget* w) {
                EXPECT_EQ(MessageText(w), FrameTooLargeMessage);
                ClickButton(w, "OK");
              }});
  QTest::qWait(200);
  EXPECT_EQ(pty.Received(), "");
  EXPECT_FALSE(SendData1->isVisible());
  EXPECT_FALSE(Form1->ApdComPort1.IsOpen());
  EXPECT_EQ(Form1->ListBox1->count(), 80);
}

// ---- Scroll speed and flash rate --------------------------------------------------

struct TRateCase {
  const char* name;
  bool scroll;  // else flash
  const char* address;
  int item;
  std::string frame;
};

class RateTest : public MainWindowTest, public ::testing::WithParamInterface<TRateCase> {};

TEST_P(RateTest, SendsTheChosenValue) {
  const TRateCase& c = GetParam();
  TPtySign pty;
  StartOnSerial(pty);
  // Picked after StartOnSerial, since Form1 and its actions do not exist before that.
  QAction* command = c.scroll ? Form1->SetupScrollRate1 : Form1->SetupFlashRate1;
  WithModals([&] { command->trigger(); },
             {[&](QWidget* w) {
               TSpinEdit* spin = c.scroll ? AskScroll->SpinEdit1 : AskFlash->SpinEdit1;
               TRadioGroup* group = c.scroll ? AskScroll->RadioGroup1 : AskFlash->RadioGroup1;
               // The cast gives both branches of the conditional a common type; the two dialog
               // classes are otherwise unrelated pointers.
               ASSERT_EQ(w, c.scroll ? static_cast<QWidget*>(AskScroll) : AskFlash);
               TypeInto(spin, c.address);
               // Scroll items 1 and 3 are sent as '1' and '3', but flash items 0 and 2 as '1' and
               // '3': the flash digit is one above its item.
               group->Button(c.item)->click();
               ClickButton(w, "OK");
             }});
  ASSERT_TRUE(pty.WaitFor(9, 3000));
  EXPECT_EQ(Hex(pty.Received()), Hex(c.frame));
}

INSTANTIATE_TEST_SUITE_P(
    Frames, RateTest,
    ::testing::Values(
        TRateCase{"ScrollFasterTo5", true, "5", 1,
                  Bytes({0x04, 0x07, '0', '0', '5', 0x1B, 'H', '1', 0x12})},
        TRateCase{"ScrollSlowestTo300", true, "300", 3,
                  Bytes({0x04, 0x07, '2', '5', '5', 0x1B, 'H', '3', 0x12})},
        TRateCase{"FlashFastestTo12", false, "12", 2,
                  Bytes({0x04, 0x07, '0', '1', '2', 0x1B, 'C', '3', 0x12})},
        TRateCase{"FlashSlowestToEmptyBox", false, "", 0,
                  Bytes({0x04, 0x07, '0', '0', '0', 0x1B, 'C', '1', 0x12})}),
    [](const ::testing::TestParamInfo<TRateCase>& i) { return std::string(i.param.name); });

// ---- Scheduler ---------------------------------------------------------------------

// The scheduler asks for its file from inside its own opening, so the two
// windows come up at once: answer whichever is on top, each once.
void RunScheduler(const std::string& file, bool send,
                  const std::function<void(QWidget*)>& afterwards = nullptr) {
  bool fileAnswered = false;
  bool otherAnswered = false;
  bool sent = false;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* w = QApplication::activeModalWidget();
    // A tick can find no modal window, or one not yet visible; it is left for a later tick.
    if (!w || !w->isVisible()) return;
    if (!fileAnswered && w->objectName() == "OpenDialog1") {
      // Set before answering, because ChooseFile only queues its answer and the next tick may
      // still see the same dialog.
      fileAnswered = true;
      ChooseFile(file)(w);
    } else if (send && !sent && w == SchedulerDlg && SchedulerDlg->FileChosen) {
      // Set before the click, so a tick that comes while the click is still being handled does not
      // press the button again.
      sent = true;
      ClickButton(w, "Send All Now!");
    } else if (afterwards && sent && w != SchedulerDlg && !otherAnswered) {
      otherAnswered = true;
      afterwards(w);
    }
  });
  // Must run before the trigger, which does not return until the scheduler has closed; the timer
  // is what answers the windows meanwhile.
  timer.start(20);
  Form1->Scheduler1->trigger();
  timer.stop();
  EXPECT_TRUE(fileAnswered);
  EXPECT_EQ(sent, send);
  EXPECT_EQ(otherAnswered, afterwards != nullptr);
}

TEST_F(MainWindowTest, SchedulerSendsTheWholeTable) {
  TPtySign pty;
  StartOnSerial(pty);
  const std::string file = dir_.File("signs.sct");
  std::string table;
  for (int k = 0; k < 32; ++k) table += "99 0 0 99 0 0\r\n";
  TTempDir::Write(file, table);

  RunScheduler(file, true);

  // The literal is split because a hex escape takes in every hex digit that follows: written as
  // one, the zeros would become part of \x07.
  std::string expected = "\x04\x07" "000";
  for (int k = 0; k < 32; ++k) {
    char record[32];
    // Each record is 22 characters, the first being 1B and "M00 99 00 00 99 00 00". With the
    // 5-byte head and the closing byte that makes 5 + 32 x 22 + 1 = 710.
    std::snprintf(record, sizeof record, "\x1BM%02d 99 00 00 99 00 00", k);
    expected += record;
  }
  expected += '\x12';
  ASSERT_EQ(expected.size(), 710u);
  ASSERT_TRUE(pty.WaitFor(710, 5000));
  EXPECT_EQ(Hex(pty.Received()), Hex(expected));
  // The table was already in the form the writer produces, so saving it must leave the file byte
  // for byte the same.
  EXPECT_EQ(TTempDir::Read(file), table);
  EXPECT_FALSE(SendData1->isVisible());
}

// The schedule is saved before the port is tried: a sign that cannot be
// reached loses nothing of what was set up.
TEST_F(MainWindowTest, SchedulerSavesTheFileEvenWhenThePortCannotBeOpened) {
  WriteSettings("[Comm]\r\nPort=1\r\nBaud=9600\r\nIP=127.0.0.1\r\n[Ports]\r\nCOM1=" +
                dir_.File("no-such-device") + "\r\n");
  Start();
  const std::string file = dir_.File("signs.sct");
  std::string table = "12  25 97 8 30 5\r\n";  // not as the writer writes it
  for (int k = 1; k < 32; ++k) table += "99 0 0 99 0 0\r\n";
  TTempDir::Write(file, table);
  QString message;
  RunScheduler(file, true, [&](QWidget* w) {
    message = MessageText(w);
    ClickButton(w, "OK");
  });
  EXPECT_EQ(message, OpenFailedMessage);
  // Only the first line changes, its double space becoming a single one. Without a save the file
  // would still hold both spaces, so the comparison proves that it was rewritten.
  table.replace(0, table.find('\r'), "12 25 97 8 30 5");
  EXPECT_EQ(TTempDir::Read(file), table);
  EXPECT_FALSE(SendData1->isVisible());
}

TEST_F(MainWindowTest, SchedulerWithTheFileChoiceCancelledSendsNothing) {
  TPtySign pty;
  StartOnSerial(pty);
  TShowCounter shown(SendData1);
  // An empty path cancels the file dialog. RunScheduler also checks that no send was started, and
  // the scheduler has to close by itself for the call to return.
  RunScheduler("", false);
  QTest::qWait(200);
  EXPECT_EQ(pty.Received(), "");
  EXPECT_EQ(shown.Count(), 0);
}

}  // namespace
