#include "QtEventPump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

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

std::int64_t TQtEventPump::NowMs() { return clock_.elapsed(); }
