/*
 * Prepares a modal dialog once, in its constructor: the number box's range, the four speed
 * choices, the tab order and the OK and Cancel buttons.
 */
#include "Ornscrl.h"

#include "Dialogs.h"

#include <QRadioButton>

TAskScroll* AskScroll = nullptr;

TAskScroll::TAskScroll(QWidget* parent) : TModalDialog(parent) {
  setupUi(this);
  SetFormFont(this, 11);

  SpinEdit1->SetRange(0, 255);
  SpinEdit1->SetMaxLength(3);
  SpinEdit1->SetValue(0);
  RadioGroup1->SetItems({"Fastest", "Faster", "Slower", "Slowest"});
  RadioGroup1->SetItemIndex(0);

  // Each button is chained behind the one before it, so Tab runs OK, Cancel, number box, then the
  // speeds.
  QWidget* prev = SpinEdit1;
  QWidget::setTabOrder(OKBtn, CancelBtn);
  QWidget::setTabOrder(CancelBtn, SpinEdit1);
  for (int i = 0; i < RadioGroup1->Items().size(); ++i) {
    QWidget::setTabOrder(prev, RadioGroup1->Button(i));
    prev = RadioGroup1->Button(i);
  }
  OKBtn->setFocus();
  connect(OKBtn, &QPushButton::clicked, this, &TAskScroll::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &TAskScroll::reject);
}
