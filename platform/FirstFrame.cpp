#include "FirstFrame.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

void DrawFirstFrame(QWidget& window, int boundMs) {
  // Ends the wait below at the bound, waking it when no other event comes.
  QTimer bound;
  bound.setSingleShot(true);
  bound.start(boundMs);
  const auto flags = QEventLoop::ExcludeUserInputEvents;
  const auto exposed = [&] { return window.windowHandle() && window.windowHandle()->isExposed(); };
  while (!exposed() && bound.isActive())
    QCoreApplication::processEvents(flags | QEventLoop::WaitForMoreEvents);
  // The exposure is handled by drawing the window; what it posted (the
  // updates of the frame) goes out too.
  QCoreApplication::processEvents(flags);
}
