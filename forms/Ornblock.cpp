#include "Ornblock.h"

#include <QClipboard>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QRadioButton>
#include <QShowEvent>
#include <QStyle>
#include <QValidator>
#include <algorithm>

#include "Errors.h"
#include "OrnGlob.h"
#include "TextBoxes.h"

TBEDlg* BEDlg = nullptr;

namespace {

// What the operator may type or paste into a text box; a longer text loaded
// from the block stays whole but cannot grow.
constexpr int MaxTypedText = 250;
constexpr int MaxPauses = 255;

constexpr int FormFontPixels = 11;
constexpr int PreviewFontPixels = 16;

QString Latin1(const std::string& s) {
  return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

std::string Bytes(const QString& s) {
  const QByteArray b = s.toLatin1();
  return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

QColor ScreenColour(std::uint8_t value) {
  const TRgb& c = ScreenColours[value];
  return QColor(c.r, c.g, c.b);
}

void SetPixelFont(QWidget* w, int pixels) {
  QFont f = w->font();
  f.setPixelSize(pixels);
  w->setFont(f);
}

}  // namespace

// Keeps a text box to what the block and the sign can carry: characters with
// a single-byte form only, and no line break or NUL, which would split or cut
// the stored line in a message file. An edit beyond the length allowed is
// refused whole rather than cut, so nothing typed is silently changed. The
// length allowed is fixed when a text is loaded, so that every text the box
// held, and so every undo step, stays acceptable.
class TBEDlg::TTextRule : public QValidator {
 public:
  using QValidator::QValidator;
  int Allowed = MaxTypedText;

  State validate(QString& input, int& /*pos*/) const override {
    if (input.size() > Allowed || BreaksAStoredLine(input)) return Invalid;
    for (const QChar c : input)
      if (c.unicode() > 0xFF) return Invalid;
    return Acceptable;
  }
};

TBEDlg::TBEDlg(QWidget* parent) : TModalDialog(parent) {
  setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(574, 386);
  SetUpFonts();
  ShowGlyph(OKBtn, QStyle::SP_DialogOkButton);
  ShowGlyph(CancelBtn, QStyle::SP_DialogCancelButton);

  // The line-2 buttons share their captions with the line-1 buttons; their
  // access keys go to line 1 alone, so the captions keep the underline but
  // the line-2 buttons take no shortcut.
  for (QPushButton* b : {BitBtn5, BitBtn6, BitBtn7, BitBtn8}) b->setShortcut(QKeySequence());

  SpinEdit1->SetRange(0, MaxPauses);
  SpinEdit1->SetValue(0);
  SpinEdit1->SetMaxLength(3);

  Rule1_ = new TTextRule(Edit1);
  Rule2_ = new TTextRule(Edit2);
  Edit1->setValidator(Rule1_);
  Edit2->setValidator(Rule2_);
  for (QWidget* w : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2),
                     static_cast<QWidget*>(PaintBox1), static_cast<QWidget*>(PaintBox2)})
    w->installEventFilter(this);

  connect(OKBtn, &QPushButton::clicked, this, [this] {
    // An OK button closes with OK even when its handler fails.
    Guarded([this] { OKBtnClick(); });
    accept();
  });
  connect(CancelBtn, &QPushButton::clicked, this, &TBEDlg::reject);
  connect(RadioGroup1, &TRadioGroup::Click, this, [this](int) { Guarded([this] { RadioGroup1Click(); }); });
  connect(Edit1, &QLineEdit::textChanged, this, [this] { Guarded([this] { Edit1Change(); }); });
  connect(Edit2, &QLineEdit::textChanged, this, [this] { Guarded([this] { Edit2Change(); }); });

  using Handler = void (TBEDlg::*)();
  const std::pair<QPushButton*, Handler> buttons[] = {
      {BitBtn1, &TBEDlg::BitBtn1Click},   {BitBtn2, &TBEDlg::BitBtn2Click},
      {BitBtn3, &TBEDlg::BitBtn3Click},   {BitBtn4, &TBEDlg::BitBtn4Click},
      {BitBtn5, &TBEDlg::BitBtn5Click},   {BitBtn6, &TBEDlg::BitBtn6Click},
      {BitBtn7, &TBEDlg::BitBtn7Click},   {BitBtn8, &TBEDlg::BitBtn8Click},
      {BitBtn9, &TBEDlg::BitBtn9Click},   {BitBtn10, &TBEDlg::BitBtn10Click},
      {BitBtn11, &TBEDlg::BitBtn11Click}, {BitBtn12, &TBEDlg::BitBtn12Click},
  };
  for (const auto& [button, handler] : buttons)
    connect(button, &QPushButton::clicked, this, [this, h = handler] { Guarded([this, h] { (this->*h)(); }); });

  Guarded([this] { FormCreate(); });

  // The type group's buttons exist only now; they take the group's place in
  // the tab order, between Cancel and the check box.
  QWidget* previous = CancelBtn;
  for (int i = 0; QRadioButton* b = RadioGroup1->Button(i); ++i) {
    QWidget::setTabOrder(previous, b);
    previous = b;
  }
  QWidget::setTabOrder(previous, CheckBox1);
}

void TBEDlg::SetUpFonts() {
  SetPixelFont(this, FormFontPixels);
  SetPixelFont(PaintBox1, PreviewFontPixels);
  SetPixelFont(PaintBox2, PreviewFontPixels);
  for (QPushButton* b : {BitBtn2, BitBtn3, BitBtn4, BitBtn6, BitBtn7, BitBtn8}) {
    const std::uint8_t value = (b == BitBtn2 || b == BitBtn6)   ? cvRed
                               : (b == BitBtn3 || b == BitBtn7) ? cvGreen
                                                                : cvYellow;
    QPalette pal = b->palette();
    pal.setColor(QPalette::ButtonText, ScreenColour(value));
    b->setPalette(pal);
  }
  for (QLabel* l : {Label1, Label2, Label3, Label4, Label5}) l->adjustSize();
}

void TBEDlg::FormCreate() {
  QStringList names;
  for (int t = 1; t <= BlockTypeCount; ++t) names << QString::fromLatin1(BlockTypeNames[t]);
  RadioGroup1->SetItems(names);
  RadioGroup1->SetColumns(3);
  RadioGroup1->SetItemIndex(0);
  CheckBox1->hide();  // type 1 cannot be centred
}

void TBEDlg::FormActivate() {
  if (!EditBlock) return;
  LoadText(Edit1, Rule1_, EditBlock->Line1);
  LoadText(Edit2, Rule2_, EditBlock->Line2);
  const int type = EditBlock->BlockType;
  RadioGroup1->SetItemIndex(type >= 1 && type <= BlockTypeCount ? type - 1 : -1);
  CheckBox1->setVisible(CanCenter(type));
  CheckBox1->setChecked(EditBlock->Centered);
  SpinEdit1->SetValue(std::clamp<int>(EditBlock->Pauses, 0, MaxPauses));
  Edit1->setFocus();
}

void TBEDlg::RadioGroup1Click() {
  CheckBox1->setVisible(CanCenter(RadioGroup1->ItemIndex() + 1));
}

void TBEDlg::OKBtnClick() {
  if (!EditBlock) return;
  EditBlock->Line1 = Bytes(Edit1->text());
  EditBlock->Line2 = Bytes(Edit2->text());
  EditBlock->Centered = CheckBox1->isChecked();
  EditBlock->Pauses = std::clamp(SpinEdit1->Value(), 0, MaxPauses);
  EditBlock->BlockType = RadioGroup1->ItemIndex() + 1;
  if (!CanCenter(EditBlock->BlockType)) EditBlock->Centered = false;
}

void TBEDlg::Edit1Change() { PaintBox1->update(); }
void TBEDlg::Edit2Change() { PaintBox2->update(); }

void TBEDlg::PaintBox1Paint() { PaintPreview(PaintBox1, Edit1); }
void TBEDlg::PaintBox2Paint() { PaintPreview(PaintBox2, Edit2); }

void TBEDlg::BitBtn1Click() { InsertMarker(Edit1, "^F^"); }
void TBEDlg::BitBtn2Click() { InsertMarker(Edit1, "^R^"); }
void TBEDlg::BitBtn3Click() { InsertMarker(Edit1, "^G^"); }
void TBEDlg::BitBtn4Click() { InsertMarker(Edit1, "^Y^"); }
void TBEDlg::BitBtn5Click() { InsertMarker(Edit2, "^F^"); }
void TBEDlg::BitBtn6Click() { InsertMarker(Edit2, "^R^"); }
void TBEDlg::BitBtn7Click() { InsertMarker(Edit2, "^G^"); }
void TBEDlg::BitBtn8Click() { InsertMarker(Edit2, "^Y^"); }
void TBEDlg::BitBtn9Click() { InsertMarker(Edit1, "|DATE|"); }
void TBEDlg::BitBtn10Click() { InsertMarker(Edit2, "|DATE|"); }
void TBEDlg::BitBtn11Click() { InsertMarker(Edit1, "|TIME|"); }
void TBEDlg::BitBtn12Click() { InsertMarker(Edit2, "|TIME|"); }

void TBEDlg::showEvent(QShowEvent* e) {
  TModalDialog::showEvent(e);
  if (e->spontaneous()) return;
  Guarded([this] { FormActivate(); });
}

bool TBEDlg::eventFilter(QObject* watched, QEvent* e) {
  bool handled = false;
  Guarded([&] {
    // Marked as handled first: a failure must not hand the event on a second time.
    if (e->type() == QEvent::Paint && (watched == PaintBox1 || watched == PaintBox2)) {
      handled = true;
      if (watched == PaintBox1)
        PaintBox1Paint();
      else
        PaintBox2Paint();
    } else if ((e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) &&
               (watched == Edit1 || watched == Edit2)) {
      handled = true;
      PassKeepingCaret(static_cast<QLineEdit*>(watched), e);
    }
  });
  return handled || TModalDialog::eventFilter(watched, e);
}

void TBEDlg::LoadText(QLineEdit* edit, TTextRule* rule, const std::string& text) {
  const QString t = Latin1(text);
  rule->Allowed = std::max<int>(MaxTypedText, static_cast<int>(t.size()));
  edit->setText(t);
}

void TBEDlg::InsertMarker(QLineEdit* target, const char* text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  const QString marker = QString::fromLatin1(text);
  if (!clipboard) throw EPlatformError("Cannot open clipboard");
  clipboard->clear();
  clipboard->setText(marker);
  // A clipboard we could not take leaves another text there: nothing is pasted.
  if (clipboard->text() != marker) throw EPlatformError("Cannot open clipboard");
  target->paste();
  target->setFocus();
  update();
  PaintBox1->update();
  PaintBox2->update();
}

void TBEDlg::PaintPreview(QWidget* box, const QLineEdit* edit) {
  QPainter p(box);
  QFont font = box->font();
  p.setFont(font);
  const TMarkupResult m = ParseMarkup(Bytes(edit->text()));

  // The last pixel column and row keep the face colour.
  p.fillRect(0, 0, box->width() - 1, box->height() - 1, Qt::white);
  if (m.Plain.empty()) return;

  const int right = box->width() - 1;
  int x = 2;
  int y = 2;
  for (std::size_t i = 0; i < m.Plain.size(); ++i) {
    p.setPen(ScreenColour(m.Colour[i]));
    font.setUnderline(m.Flash[i] != 0);
    p.setFont(font);
    const QFontMetrics fm = p.fontMetrics();
    if (x > right - fm.horizontalAdvance(QLatin1Char('W')) - 2) {
      x = 2;
      y += fm.height();
    }
    const QString ch = QString(QLatin1Char(m.Plain[i]));
    p.drawText(QPoint(x, y + fm.ascent()), ch);
    x += fm.horizontalAdvance(ch);
  }
}

// Hands a focus change to the text box but keeps its caret and selection as
// they were: entering the box by Tab does not select its text, and leaving it
// for a marker button keeps the selection the button is to replace.
void TBEDlg::PassKeepingCaret(QLineEdit* edit, QEvent* e) {
  const int start = edit->selectionStart();
  const int length = edit->selectionLength();
  const int cursor = edit->cursorPosition();
  static_cast<QObject*>(edit)->event(e);
  if (length > 0) {
    if (cursor == start)
      edit->setSelection(start + length, -length);
    else
      edit->setSelection(start, length);
  } else {
    edit->deselect();
    edit->setCursorPosition(cursor);
  }
}
