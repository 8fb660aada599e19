#pragma once
// "Select Address": the sign address and the message number for Send Message.
// Created once, so each opening shows the values chosen the last time.
#include "Dialogs.h"
#include "ui_Ornsend.h"

class TAskSend1 : public TModalDialog, private Ui::TAskSend1 {
  Q_OBJECT
 public:
  explicit TAskSend1(QWidget* parent = nullptr);

  using Ui::TAskSend1::CancelBtn;
  using Ui::TAskSend1::OKBtn;
  using Ui::TAskSend1::SpinEdit1;  // sign address, 0..255
  using Ui::TAskSend1::SpinEdit2;  // message number, 1..32
};

extern TAskSend1* AskSend1;
