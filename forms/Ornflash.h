#pragma once
// "Change Flashing": the sign address and the new flash rate.
// Created once, so each opening shows the values chosen the last time.
#include "Dialogs.h"
#include "ui_Ornflash.h"

class TAskFlash : public TModalDialog, private Ui::TAskFlash {
  Q_OBJECT
 public:
  explicit TAskFlash(QWidget* parent = nullptr);

  using Ui::TAskFlash::CancelBtn;
  using Ui::TAskFlash::OKBtn;
  using Ui::TAskFlash::RadioGroup1;
  using Ui::TAskFlash::SpinEdit1;  // sign address, 0..255
};

extern TAskFlash* AskFlash;
