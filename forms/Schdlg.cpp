#include "Schdlg.h"

#include "Dialogs.h"
#include "Fonts.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QListWidget>
#include <QShowEvent>
#include <QStyle>
#include <exception>

#include "Errors.h"
#include "FileIO.h"
#include "Frames.h"
#include "Schedule.h"

TSchedulerDlg* SchedulerDlg = nullptr;

TSchedulerDlg::TSchedulerDlg(QWidget* parent) : TModalDialog(parent) {
  setupUi(this);
  SetFormFont(this, 11);
  // The captions end before the boxes they name.
  FitLabel(Label3, SpinEdit1->x());
  FitLabel(Label7, SpinEdit5->x());
  FitLabel(Label8, SpinEdit6->x());

  struct {
    TSpinEdit* edit;
    int min, max, start;
  } const spins[] = {
      {SpinEdit1, 1, 99, 1},  {SpinEdit2, 1, 31, 1},  {SpinEdit3, 0, 99, 97},
      {SpinEdit4, 0, 23, 0},  {SpinEdit5, 0, 59, 0},  {SpinEdit6, 0, 255, 0},
      {SpinEdit7, 0, 255, 0},  // the sign address: like every other address box
  };
  for (const auto& s : spins) {
    s.edit->SetRange(s.min, s.max);
    s.edit->SetValue(s.start);
  }

  ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListBox1->setSortingEnabled(false);
  // "Done" is a Cancel-kind button: it shows the Cancel glyph.
  ShowGlyph(CancelBtn, QStyle::SP_DialogCancelButton);
  CancelBtn->setFocus();

  OpenDialog1.Filter = "Scheduling Messages|*.sct";
  OpenDialog1.DefaultExt = "sct";
  OpenDialog1.PathMustExist = true;
  OpenDialog1.CreatePrompt = true;

  connect(ListBox1, &QListWidget::itemSelectionChanged, this,
          [this]() { Guarded([this]() { ListBox1Click(); }); });
  // A click on the line that is already selected selects it again: the boxes
  // go back to the slot's values.
  connect(ListBox1, &QListWidget::itemClicked, this,
          [this]() { Guarded([this]() { ListBox1Click(); }); });
  connect(Button1, &QPushButton::clicked, this, [this]() { Guarded([this]() { Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this]() { Guarded([this]() { Button2Click(); }); });
  connect(Button3, &QPushButton::clicked, this, [this]() { Guarded([this]() { Button3Click(); }); });
  connect(CancelBtn, &QPushButton::clicked, this,
          [this]() { Guarded([this]() { CancelBtnClick(); }); });
}

void TSchedulerDlg::showEvent(QShowEvent* e) {
  TModalDialog::showEvent(e);
  if (e->spontaneous()) return;
  choiceCancelled_ = false;
  readFailed_ = false;
  // The file is asked for once the dialog runs its own loop, so that a
  // cancelled choice can end it.
  QMetaObject::invokeMethod(
      this, [this]() { Guarded([this]() { FormActivate(); }); }, Qt::QueuedConnection);
}

void TSchedulerDlg::paintEvent(QPaintEvent* e) {
  TModalDialog::paintEvent(e);
  Guarded([this]() { FormPaint(); });
}

void TSchedulerDlg::keyPressEvent(QKeyEvent* e) {
  // Escape presses "Done", which saves; the close box only cancels.
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    e->accept();
    CancelBtn->click();
    return;
  }
  // No button is the default, so Enter presses nothing by itself and cannot
  // send by accident; on a focused button it presses that button, as Space does.
  const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  if (enter && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    if (auto* button = qobject_cast<QAbstractButton*>(focusWidget());
        button && button->isEnabled()) {
      e->accept();
      button->click();
      return;
    }
  }
  TModalDialog::keyPressEvent(e);
}

void TSchedulerDlg::FormActivate() {
  if (!isVisible()) return;
  for (TScheduleSlot& s : ScheduleSlots) {
    s.Month = 99;
    s.Hour = 99;
  }
  OpenDialog1.Title = "Open/Create Scheduling File";
  if (!OpenDialog1.Execute(this)) {
    FileChosen = false;
    RefreshList();
    choiceCancelled_ = true;
    FormPaint();
    return;
  }
  FileChosen = true;
  if (FileExists(OpenDialog1.FileName)) {
    // Read into a copy: only slots read whole are taken, the rest stay empty.
    TScheduleTable read = ScheduleSlots;
    int slotsRead = 0;
    try {
      ReadScheduleFile(OpenDialog1.FileName, read, &slotsRead);
      slotsRead = ScheduleSlotCount;
    } catch (const std::exception& e) {
      readFailed_ = true;
      for (int k = 0; k < slotsRead && k < ScheduleSlotCount; ++k) ScheduleSlots[k] = read[k];
      RefreshList();
      ShowException(e);
      return;
    }
    ScheduleSlots = read;
  }
  RefreshList();
}

void TSchedulerDlg::FormPaint() {
  if (choiceCancelled_ && isVisible()) done(mrCancel);
}

int TSchedulerDlg::SelectedSlot() const {
  const QList<QListWidgetItem*> sel = ListBox1->selectedItems();
  if (sel.isEmpty()) return -1;
  const int row = ListBox1->row(sel.first());
  return row >= 0 && row < ScheduleSlotCount ? row : -1;
}

void TSchedulerDlg::ListBox1Click() {
  const int k = SelectedSlot();
  if (k < 0) return;
  const TScheduleSlot& s = ScheduleSlots[k];
  if (SlotKind(s) == TSlotKind::Empty) return;
  SpinEdit1->SetValue(s.Month);
  SpinEdit2->SetValue(s.Day);
  SpinEdit3->SetValue(s.Year);
  SpinEdit4->SetValue(s.Hour);
  SpinEdit5->SetValue(s.Minute);
  SpinEdit6->SetValue(s.MsgNum);
}

void TSchedulerDlg::Button2Click() {
  const int k = SelectedSlot();
  if (k < 0) return;
  TScheduleSlot& s = ScheduleSlots[k];
  s.Month = static_cast<std::uint16_t>(SpinEdit1->Value());
  s.Day = static_cast<std::uint16_t>(SpinEdit2->Value());
  s.Year = static_cast<std::uint16_t>(SpinEdit3->Value());
  s.Hour = static_cast<std::uint16_t>(SpinEdit4->Value());
  s.Minute = static_cast<std::uint16_t>(SpinEdit5->Value());
  s.MsgNum = static_cast<std::uint16_t>(SpinEdit6->Value());
  RefreshList();
  update();
}

void TSchedulerDlg::Button3Click() {
  const int k = SelectedSlot();
  if (k < 0) return;
  ScheduleSlots[k].Month = 99;
  ScheduleSlots[k].Hour = 99;
  RefreshList();
  update();
}

bool TSchedulerDlg::SaveSchedule() {
  if (!FileChosen) return true;
  // A file that could not be read is never replaced by what was not read;
  // the user is told, so that edits made since are not lost unnoticed.
  if (readFailed_) {
    ShowMessage("The schedule file " + OpenDialog1.FileName +
                " was not saved, because it could not be read.");
    return true;
  }
  try {
    WriteScheduleFile(OpenDialog1.FileName, ScheduleSlots);
  } catch (const std::exception& e) {
    ShowException(e);
    return false;
  }
  return true;
}

void TSchedulerDlg::CancelBtnClick() {
  setResult(mrCancel);
  SaveSchedule();  // a failure is shown; "Done" closes all the same
  done(mrCancel);
}

void TSchedulerDlg::Button1Click() {
  BuildScheduleFrame(SendBuffer, ScheduleSlots, SpinEdit7->Value());
  if (!SaveSchedule()) return;  // stays open, nothing is sent
  done(mrOk);
}

void TSchedulerDlg::RefreshList() {
  ListBox1->clear();
  for (int k = 0; k < ScheduleSlotCount; ++k)
    ListBox1->addItem(QString::fromLatin1(SlotLine(k, ScheduleSlots[k])));
  ListBox1->clearSelection();
  ListBox1->scrollToTop();
}
