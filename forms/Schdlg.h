#pragma once
// "Scheduling Messages": picks the schedule file at each opening, shows the
// 32 slots, lets one be changed or emptied, saves the table and builds the
// schedule frame for "Send All Now!".
#include "Dialogs.h"
#include "FileDialog.h"
#include "TxBuffer.h"
#include "ui_Schdlg.h"

class TSchedulerDlg : public TModalDialog, private Ui::TSchedulerDlg {
  Q_OBJECT
 public:
  explicit TSchedulerDlg(QWidget* parent = nullptr);

  using Ui::TSchedulerDlg::Button1;  // "Send All Now!"
  using Ui::TSchedulerDlg::Button2;  // "Change"
  using Ui::TSchedulerDlg::Button3;  // "Delete"
  using Ui::TSchedulerDlg::CancelBtn;  // "Done"
  using Ui::TSchedulerDlg::ListBox1;
  using Ui::TSchedulerDlg::SpinEdit1;
  using Ui::TSchedulerDlg::SpinEdit2;
  using Ui::TSchedulerDlg::SpinEdit3;
  using Ui::TSchedulerDlg::SpinEdit4;
  using Ui::TSchedulerDlg::SpinEdit5;
  using Ui::TSchedulerDlg::SpinEdit6;
  using Ui::TSchedulerDlg::SpinEdit7;

  // The schedule frame of the last "Send All Now!".
  TTxBuffer SendBuffer{TTxBuffer::ScheduleCapacity};
  // A schedule file was chosen at the present opening.
  bool FileChosen = false;
  TFileDialog OpenDialog1{TFileDialog::Open, "OpenDialog1"};

  // Handlers.
  void FormActivate();
  void FormPaint();
  void ListBox1Click();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void CancelBtnClick();
  void RefreshList();

 protected:
  void showEvent(QShowEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  int SelectedSlot() const;  // -1 when no line is selected
  // Writes the table to the chosen file, unless the file could not be read
  // at this opening; shows a failure and returns false.
  bool SaveSchedule();

  bool choiceCancelled_ = false;  // the file choice of this opening was cancelled
  bool readFailed_ = false;       // the chosen file could not be read at this opening
};

extern TSchedulerDlg* SchedulerDlg;
