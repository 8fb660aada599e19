#include "Ornsd.h"

#include "Dialogs.h"
#include "Placement.h"

#include <QCloseEvent>

TSendData1* SendData1 = nullptr;

TSendData1::TSendData1(QWidget* parent) : QWidget(parent, Qt::Window) {
  setupUi(this);
  SetFormFont(this, 13);
  // A title bar with no system menu and no minimise, maximise or close box.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  KeepCentredOnScreen(this);
}

void TSendData1::closeEvent(QCloseEvent* e) {
  // Only the sender ends it; a close asked for by the window system (Alt+F4)
  // would leave a send under way without its window.
  if (e->spontaneous())
    e->ignore();
  else
    QWidget::closeEvent(e);
}
