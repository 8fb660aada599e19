#include "QtEventPump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <climits>

namespace {
constexpr int TurnMs = 5;
}

TQtEventPump::TQtEventPump() { clock_.start(); }

void TQtEventPump::ProcessMessages() {
  // A short event loop rather than processEvents(): the loop blocks in the
  // dispatcher until an event or the timer comes, so the thread neither
  // sleeps through socket and paint events nor spins.
  QEventLoop loop;
  bool quitted = false;
  QTimer::singleShot(TurnMs, &loop, [&]() {
    quitted = true;
    loop.quit();
  });
  if (loop.exec() == -1 && !quitted) {
    // The application is quitting: nested loops return at once, so wait for
    // the timer with the dispatcher instead.
    while (!quitted) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
}

void TQtEventPump::WaitForNews(std::int64_t maxMs) {
  if (maxMs <= 0) {
    QCoreApplication::processEvents();
    return;
  }
  // The timer only makes sure the dispatcher wakes by the bound; a precise
  // one, as a coarse timer may come a twentieth of its interval late. One
  // pass of the dispatcher that may block returns after the first batch of
  // events it handled. Unlike a nested loop it also works while the
  // application is quitting.
  QTimer bound;
  bound.setSingleShot(true);
  bound.setTimerType(Qt::PreciseTimer);
  bound.start(static_cast<int>(std::min<std::int64_t>(maxMs, INT_MAX)));
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

std::int64_t TQtEventPump::NowMs() { return clock_.elapsed(); }
