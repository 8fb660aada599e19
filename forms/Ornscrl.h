#pragma once
// "Change Scroll": the sign address and the new scroll speed.
// Created once, so each opening shows the values chosen the last time.
#include "Dialogs.h"
#include "ui_Ornscrl.h"

class TAskScroll : public TModalDialog, private Ui::TAskScroll {
  Q_OBJECT
 public:
  explicit TAskScroll(QWidget* parent = nullptr);

  using Ui::TAskScroll::CancelBtn;
  using Ui::TAskScroll::OKBtn;
  using Ui::TAskScroll::RadioGroup1;
  using Ui::TAskScroll::SpinEdit1;  // sign address, 0..255
};

extern TAskScroll* AskScroll;
