#pragma once
// "Sending Data": shown, modeless, while a frame goes to the sign. It has no
// close button, so the user cannot close it; the sender shows and hides it.
#include <QWidget>

#include "ui_Ornsd.h"

class TSendData1 : public QWidget, private Ui::TSendData1 {
  Q_OBJECT
 public:
  explicit TSendData1(QWidget* parent = nullptr);

  using Ui::TSendData1::Label1;

 protected:
  void closeEvent(QCloseEvent* e) override;
};

extern TSendData1* SendData1;
