// The event pump of the waits, the font substitutions, the radio group.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <QFontInfo>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QApplication>
#include <QTest>
#include <chrono>
#include <thread>

#include "Fonts.h"
#include "QtEventPump.h"
#include "RadioGroup.h"

namespace {

std::int64_t CpuMs() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000LL +
         (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000;
}

}  // namespace

TEST(EventPump, EachTurnRunsTimersForAFewMillisecondsWithoutSpinning) {
  TQtEventPump pump;
  int fired = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++fired; });
  timer.start(10);

  const std::int64_t start = pump.NowMs();
  const std::int64_t cpuStart = CpuMs();
  int turns = 0;
  while (pump.NowMs() - start < 500) {
    const std::int64_t before = pump.NowMs();
    pump.ProcessMessages();
    const std::int64_t took = pump.NowMs() - before;
    EXPECT_LE(took, 250);  // a few ms; more only when the machine is loaded
    ++turns;
  }
  const std::int64_t cpu = CpuMs() - cpuStart;
  EXPECT_GE(fired, 10);          // the window's timers keep running
  EXPECT_LE(turns, 500 / 3);     // a turn lasts its few milliseconds...
  EXPECT_LT(cpu, 250);           // ...blocked in the dispatcher, not spinning
}

TEST(EventPump, NowIsMonotonicMilliseconds) {
  TQtEventPump pump;
  const std::int64_t a = pump.NowMs();
  pump.ProcessMessages();
  const std::int64_t b = pump.NowMs();
  EXPECT_GE(b - a, 4);
  EXPECT_LT(b - a, 1000);
}

TEST(EventPump, AWaitForNewsSleepsUntilTheFirstEventOrItsBound) {
  TQtEventPump pump;
  // Nothing happens: the wait sleeps through to its bound (a stray event
  // of the application may end a call early, but not again and again).
  {
    const std::int64_t start = pump.NowMs();
    const std::int64_t cpuStart = CpuMs();
    int calls = 0;
    for (std::int64_t waited = 0; waited < 300; waited = pump.NowMs() - start) {
      pump.WaitForNews(300 - waited);
      ++calls;
    }
    EXPECT_LT(pump.NowMs() - start, 3000);
    EXPECT_LE(calls, 5);
    EXPECT_LT(CpuMs() - cpuStart, 100);
  }
  // An event from the window (a timer) or from another thread (what a helper
  // of the port posts) ends it long before the bound, and has run.
  for (bool fromThread : {false, true}) {
    bool ran = false;
    std::thread poster;
    if (fromThread) {
      poster = std::thread([&ran] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&ran] { ran = true; }, Qt::QueuedConnection);
      });
    } else {
      QTimer::singleShot(50, [&ran] { ran = true; });
    }
    const std::int64_t start = pump.NowMs();
    while (!ran && pump.NowMs() - start < 20000) pump.WaitForNews(20000);
    if (poster.joinable()) poster.join();
    EXPECT_TRUE(ran) << fromThread;
    EXPECT_LT(pump.NowMs() - start, 10000) << fromThread;
  }
  // A bound of 0 lets what is pending run and returns.
  bool posted = false;
  QMetaObject::invokeMethod(QCoreApplication::instance(), [&posted] { posted = true; }, Qt::QueuedConnection);
  pump.WaitForNews(0);
  EXPECT_TRUE(posted);
}

TEST(Fonts, TheFormsFacesAreMappedToInstalledFaces) {
  InstallFontSubstitutions();  // again: harmless
  struct TCase {
    const char* asked;
    const char* got;
  };
  for (const TCase& c : {TCase{"MS Sans Serif", "DejaVu Sans"}, TCase{"System", "DejaVu Sans"},
                         TCase{"Terminal", "DejaVu Sans Mono"}}) {
    QFont f(c.asked);
    f.setPixelSize(13);
    EXPECT_EQ(QFontInfo(f).family(), c.got) << c.asked;
  }
  EXPECT_TRUE(QFontInfo(QFont("Terminal")).fixedPitch());
}

TEST(RadioGroup, ItemIndexSelectionAndClicks) {
  TRadioGroup group;
  group.setObjectName("RadioGroup1");
  group.resize(121, 145);
  group.SetItems({"Port 1", "Port 2", "Port 3", "Port 4", "Use IP"});
  EXPECT_EQ(group.ItemIndex(), -1);
  QSignalSpy clicks(&group, &TRadioGroup::Click);
  group.SetItemIndex(1);
  EXPECT_EQ(group.ItemIndex(), 1);
  group.SetItemIndex(-1);  // an exclusive group can be emptied again
  EXPECT_EQ(group.ItemIndex(), -1);
  EXPECT_EQ(clicks.count(), 0);  // setting by the program is no click
  group.Button(4)->click();
  EXPECT_EQ(group.ItemIndex(), 4);
  ASSERT_EQ(clicks.count(), 1);
  EXPECT_EQ(clicks[0][0].toInt(), 4);
  EXPECT_EQ(group.Button(4)->objectName(), "RadioGroup1_4");
  EXPECT_EQ(group.Button(5), nullptr);
  // One column, top to bottom, none overlapping.
  for (int i = 1; i < 5; ++i) EXPECT_GE(group.Button(i)->y(), group.Button(i - 1)->geometry().bottom());
}

// Tab enters the group on its selected item, not its first, and the arrow
// keys go on from there; otherwise an arrow press changes the wrong item.
TEST(RadioGroup, TabStopsOnTheSelectedItem) {
  QWidget window;
  auto* before = new QRadioButton("before", &window);  // another tab stop, outside the group
  before->setAutoExclusive(false);
  auto* group = new TRadioGroup(&window);
  group->setGeometry(0, 30, 121, 145);
  group->SetItems({"Fastest", "Faster", "Slower", "Slowest"});
  group->SetItemIndex(2);
  window.show();
  QApplication::setActiveWindow(&window);
  before->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(before->hasFocus());
  QTest::keyClick(before, Qt::Key_Tab);
  EXPECT_TRUE(group->Button(2)->hasFocus());
  QTest::keyClick(group->Button(2), Qt::Key_Down);
  EXPECT_EQ(group->ItemIndex(), 3);
  EXPECT_TRUE(group->Button(3)->hasFocus());
  // The tab stop follows the selection.
  EXPECT_EQ(group->Button(3)->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
  EXPECT_EQ(group->Button(2)->focusPolicy() & Qt::TabFocus, 0);
}
