// The start as the program makes it, on a real X server: the main window is on
// the screen and drawn before the other windows are made, and a click the user
// makes meanwhile reaches nothing until all eight exist.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QListWidget>
#include <QProcess>
#include <QThread>

#include <functional>

#include "Ornblock.h"
#include "Orncomm.h"
#include "Ornflash.h"
#include "Ornmain.h"
#include "Ornscrl.h"
#include "Ornsd.h"
#include "Ornsend.h"
#include "Schdlg.h"

namespace {

bool OtherFormsExist() {
  return BEDlg || ComSetupDlg || AskSend1 || SendData1 || AskScroll || AskFlash || SchedulerDlg;
}

bool AllFormsExist() {
  return Form1 && BEDlg && ComSetupDlg && AskSend1 && SendData1 && AskScroll && AskFlash &&
         SchedulerDlg;
}

bool IsInput(QEvent::Type t) {
  switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      return true;
    default:
      return false;
  }
}

// Watches every event of the application while the start runs.
class TStartWatch : public QObject {
 public:
  std::function<void()> atFirstPaint;
  bool started = false;  // StartForms has returned
  bool painted = false;
  bool othersExistedAtFirstPaint = false;
  bool inputDuringStart = false;
  bool clickAfterStart = false;

  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Paint && !painted && Form1 && watched->isWidgetType() &&
        (watched == Form1 || Form1->isAncestorOf(static_cast<QWidget*>(watched)))) {
      painted = true;
      othersExistedAtFirstPaint = OtherFormsExist();
      if (atFirstPaint) atFirstPaint();
    }
    if (e->spontaneous() && IsInput(e->type())) {
      if (!started) inputDuringStart = true;
      if (started && e->type() == QEvent::MouseButtonPress) clickAfterStart = true;
    }
    return false;
  }
};

// Moves the pointer to `at` (global) and clicks there, through the X server.
void ClickThroughTheServer(QPoint at) {
  const int rc = QProcess::execute(
      QStringLiteral("xdotool"),
      {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
       QStringLiteral("click"), QStringLiteral("1")});
  ASSERT_EQ(rc, 0) << "xdotool failed";
}

TEST(StartOrder, TheMainWindowIsDrawnFirstAndNoInputActsBeforeEveryWindowExists) {
  ASSERT_EQ(QGuiApplication::platformName().toStdString(), "xcb") << "this test needs a real X server";
  ASSERT_FALSE(Form1);
  TStartWatch watch;
  watch.atFirstPaint = [&] {
    ClickThroughTheServer(Form1->ListBox1->mapToGlobal(Form1->ListBox1->rect().center()));
    // The server has made the click once xdotool has returned; this is time
    // for Qt's reader to take it in. From here on only the start's own choice
    // keeps it from being delivered, and the first turn of the event loop
    // after the start delivers it (checked below).
    QThread::msleep(300);
  };
  qApp->installEventFilter(&watch);

  StartForms(5000);
  watch.started = true;
  const bool allMade = AllFormsExist();

  // The click was held, not lost: it was waiting while the start ran, so the
  // first turn of the event loop delivers it. Were it still on its way, the
  // check on the start above would have proved nothing.
  QCoreApplication::processEvents();
  const bool heldDuringStart = watch.clickAfterStart;
  QElapsedTimer clock;
  clock.start();
  while (!watch.clickAfterStart && clock.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  qApp->removeEventFilter(&watch);

  EXPECT_TRUE(watch.painted) << "the main window was not drawn during the start";
  EXPECT_FALSE(watch.othersExistedAtFirstPaint) << "dialogs were made before the first frame";
  EXPECT_TRUE(allMade);
  EXPECT_FALSE(watch.inputDuringStart) << "input was delivered before every window existed";
  EXPECT_TRUE(watch.clickAfterStart) << "the click never arrived";
  EXPECT_TRUE(heldDuringStart || !watch.clickAfterStart)
      << "the click reached Qt only after the start: the start was not put to the test";
  DestroyForms();
}

}  // namespace
