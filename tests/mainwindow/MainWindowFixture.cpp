/*
 * Builds the program's windows for a test, drives them with synthetic keys and destroys them
 * afterwards. The main window reads its settings while it is created, so the link starters write
 * the file, and name the pty as COM1, before they call Start. The network port is set after Start,
 * because Form1 does not exist earlier. The free functions at the end type into spin edits, answer
 * file dialogs and count show events.
 */
#include "MainWindowFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdio>

#include "IniFile.h"
#include "ModalAnswer.h"
#include "Ornblock.h"
#include "Orncomm.h"
#include "Ornflash.h"
#include "Ornscrl.h"
#include "Ornsd.h"
#include "Ornsend.h"
#include "Schdlg.h"
#include "SpinEdit.h"

void MainWindowTest::TearDown() {
  if (started_) DestroyForms();
  std::remove(SettingsFilePath().c_str());
}

void MainWindowTest::WriteSettings(const std::string& text) {
  TTempDir::Write(SettingsFilePath(), text);
}

void MainWindowTest::Start() {
  CreateForms();
  // Set ahead of the assertions: a failed ASSERT leaves Start early, and TearDown must still
  // destroy the forms.
  started_ = true;
  Form1->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1));
  Form1->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
}

void MainWindowTest::StartOnNetwork(const TLoopbackSign& sign) {
  WriteSettings(std::string("[Comm]\r\nPort=5\r\nBaud=1200\r\nIP=") + TLoopbackSign::Address +
                "\r\n");
  Start();
  // A test cannot listen on the telnet port; the sign's port stands in for it.
  Form1->ApdComPort1.SetWsPort(sign.Port());
}

void MainWindowTest::StartOnSerial(const TPtySign& pty) {
  WriteSettings("[Comm]\r\nPort=1\r\nBaud=19200\r\nIP=127.0.0.1\r\n");
  pty.NameAsCom(1);
  Start();
}

void MainWindowTest::AddLines(const std::vector<std::string>& lines) {
  for (const std::string& l : lines)
    Form1->ListBox1->addItem(QString::fromLatin1(l.data(), static_cast<qsizetype>(l.size())));
}

void MainWindowTest::Press(const QKeySequence& keys) {
  Form1->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(Form1));
  QTest::keySequence(Form1, keys);
}

std::string MainWindowTest::Caption() {
  // What the window system is given to show, once the window exists there.
  const QWindow* w = Form1->windowHandle();
  return (w ? w->title() : Form1->windowTitle()).toStdString();
}

bool MainWindowTest::WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    // The condition is tested before the clock, so one that already holds succeeds whatever the
    // timeout.
    if (clock.elapsed() > timeoutMs) return false;
    QTest::qWait(10);
  }
  return true;
}

void TypeInto(TSpinEdit* spin, const QString& text) {
  auto* edit = spin->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  spin->setFocus();
  edit->selectAll();
  // With everything selected, one Backspace empties the box; an empty `text` leaves it so.
  QTest::keyClick(edit, Qt::Key_Backspace);
  if (!text.isEmpty()) QTest::keyClicks(edit, text);
}

std::function<void(QWidget*)> ChooseFile(const std::string& path) {
  return [path](QWidget* w) {
    QTimer::singleShot(0, w, [w, path] { AnswerFileDialog(w, QString::fromStdString(path)); });
  };
}

TShowCounter::TShowCounter(QWidget* w) : QObject(w) { w->installEventFilter(this); }

bool TShowCounter::eventFilter(QObject*, QEvent* e) {
  if (e->type() == QEvent::Show) ++count_;
  // False passes the event on, so the watched window still handles its own show.
  return false;
}
