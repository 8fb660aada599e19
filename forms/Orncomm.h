#pragma once
// "Communications Setup": the port, the baud rate and the sign's network
// address, loaded from and stored into CommSettings.
#include "Dialogs.h"
#include "ui_Orncomm.h"

class TComSetupDlg : public TModalDialog, private Ui::TComSetupDlg {
  Q_OBJECT
 public:
  explicit TComSetupDlg(QWidget* parent = nullptr);

  using Ui::TComSetupDlg::CancelBtn;
  using Ui::TComSetupDlg::Edit1;
  using Ui::TComSetupDlg::OKBtn;
  using Ui::TComSetupDlg::RadioGroup1;
  using Ui::TComSetupDlg::RadioGroup2;

  // Loads the controls from CommSettings; runs at every opening.
  void FormActivate();
  // Stores the controls into CommSettings and saves the settings file.
  void OKBtnClick();

  // Characters the user may type or paste into the address box; a longer
  // address loaded from the settings file is still shown and kept whole.
  static constexpr int AddressTypingLimit = 19;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  class TAddressValidator* addressValidator_;
};

extern TComSetupDlg* ComSetupDlg;
