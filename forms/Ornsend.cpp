/*
 * Sets up the dialog once, at construction, with bounded number boxes and buttons that accept or
 * reject.
 */
#include "Ornsend.h"

#include "Dialogs.h"
#include "Fonts.h"

TAskSend1* AskSend1 = nullptr;

TAskSend1::TAskSend1(QWidget* parent) : TModalDialog(parent) {
  // This creates the controls, so it must run before the lines that use them.
  setupUi(this);
  SetFormFont(this, 11);
  // The address label ends inside its frame.
  FitLabel(Label1, Bevel1->x() + Bevel1->contentsRect().right());

  SpinEdit1->SetRange(0, 255);
  SpinEdit1->SetMaxLength(3);
  SpinEdit1->SetValue(0);
  SpinEdit2->SetRange(1, 32);
  SpinEdit2->SetMaxLength(2);
  SpinEdit2->SetValue(1);

  OKBtn->setFocus();
  connect(OKBtn, &QPushButton::clicked, this, &TAskSend1::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &TAskSend1::reject);
}
