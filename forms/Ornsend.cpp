#include "Ornsend.h"

#include "Dialogs.h"

#include <QFontMetrics>

TAskSend1* AskSend1 = nullptr;

namespace {

// Ends `label` inside the frame it stands in: the substitute bold face is
// wider than the form's own, so the text is set a little tighter, as little
// as it takes, when it would run past the frame's inner edge.
void FitInsideFrame(QLabel* label, const QFrame* frame) {
  const int innerRight = frame->geometry().left() + frame->contentsRect().right();
  label->resize(innerRight - label->x(), label->height());
  QFont f = label->font();
  for (qreal spacing = 0; spacing >= -1.0; spacing -= 0.1) {
    f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    if (QFontMetrics(f).horizontalAdvance(label->text()) <= label->contentsRect().width()) break;
  }
  label->setFont(f);
}

}  // namespace

TAskSend1::TAskSend1(QWidget* parent) : TModalDialog(parent) {
  setupUi(this);
  SetFormFont(this, 11);
  FitInsideFrame(Label1, Bevel1);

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
