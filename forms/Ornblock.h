#pragma once
// The block editor: effect type, centring, pauses and the two line texts of
// the shared edit block, with marker buttons and a live colour preview of
// each line.
#include <string>

#include "Dialogs.h"
#include "ui_Ornblock.h"

class QLineEdit;

class TBEDlg : public TModalDialog, private Ui::TBEDlg {
  Q_OBJECT
 public:
  explicit TBEDlg(QWidget* parent = nullptr);

  // Event handlers.
  void FormCreate();
  void FormActivate();
  void RadioGroup1Click();
  void OKBtnClick();
  void Edit1Change();
  void Edit2Change();
  void PaintBox1Paint();
  void PaintBox2Paint();
  void BitBtn1Click();
  void BitBtn2Click();
  void BitBtn3Click();
  void BitBtn4Click();
  void BitBtn5Click();
  void BitBtn6Click();
  void BitBtn7Click();
  void BitBtn8Click();
  void BitBtn9Click();
  void BitBtn10Click();
  void BitBtn11Click();
  void BitBtn12Click();

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  class TTextRule;

  void SetUpFonts();
  void LoadText(QLineEdit* edit, TTextRule* rule, const std::string& text);
  void InsertMarker(QLineEdit* target, const char* text);
  void PaintPreview(QWidget* box, const QLineEdit* edit);
  void PassKeepingCaret(QLineEdit* edit, QEvent* e);

  TTextRule* Rule1_;
  TTextRule* Rule2_;
};

extern TBEDlg* BEDlg;
