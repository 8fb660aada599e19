#include "Ornsd.h"

#include "Dialogs.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>

TSendData1* SendData1 = nullptr;

TSendData1::TSendData1(QWidget* parent) : QWidget(parent, Qt::Window) {
  setupUi(this);
  SetFormFont(this, 13);
  // A title bar with no system menu and no minimise, maximise or close box.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

void TSendData1::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (e->spontaneous()) return;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect r = frameGeometry();
    r.moveCenter(screen->availableGeometry().center());
    move(r.topLeft());
  }
}

void TSendData1::closeEvent(QCloseEvent* e) {
  // Only the sender ends it; a close asked for by the window system (Alt+F4)
  // would leave a send under way without its window.
  if (e->spontaneous())
    e->ignore();
  else
    QWidget::closeEvent(e);
}
