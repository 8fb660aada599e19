#include "Orncomm.h"

#include "Dialogs.h"
#include "Fonts.h"

#include <QRadioButton>
#include <QShowEvent>
#include <QValidator>
#include <algorithm>

#include "OrnGlob.h"
#include "TextBoxes.h"

TComSetupDlg* ComSetupDlg = nullptr;

// Keeps the address box to what an edit box with a typing limit takes: what
// the user enters is cut so that the text stays within the limit (text that
// was already there is never cut), and characters with no single-byte form
// are dropped, since the address is stored and sent as single bytes. A text
// holding a line break or NUL is refused whole: it would add lines to the
// settings file.
class TAddressValidator : public QValidator {
 public:
  TAddressValidator(int limit, QObject* parent) : QValidator(parent), limit_(limit) {}

  // The text the box holds before the edit under validation.
  void SetCurrent(const QString& s) { current_ = s; }

  State validate(QString& input, int& pos) const override {
    const QString& old = current_;
    // The edit replaced old[prefix, old.size() - suffix) by
    // input[prefix, input.size() - suffix).
    const qsizetype common = std::min(old.size(), input.size());
    qsizetype prefix = 0;
    while (prefix < common && old[prefix] == input[prefix]) ++prefix;
    qsizetype suffix = 0;
    while (suffix < common - prefix &&
           old[old.size() - 1 - suffix] == input[input.size() - 1 - suffix])
      ++suffix;
    QString inserted = input.mid(prefix, input.size() - prefix - suffix);
    if (BreaksAStoredLine(inserted)) return Invalid;
    inserted.removeIf([](QChar c) { return c.unicode() > 0xFF; });
    const qsizetype kept = prefix + suffix;
    const qsizetype room = std::max<qsizetype>(0, limit_ - kept);
    if (inserted.size() > room) inserted.truncate(room);
    const QString result = input.left(prefix) + inserted + input.right(suffix);
    if (result != input) {
      input = result;
      pos = static_cast<int>(prefix + inserted.size());
    }
    return Acceptable;
  }

 private:
  int limit_;
  QString current_;
};

TComSetupDlg::TComSetupDlg(QWidget* parent) : TModalDialog(parent) {
  setupUi(this);
  SetFormFont(this, 11);
  FitLabel(Label1, Edit1->x());  // "IP Addr:" ends before its box
  ShowGlyph(OKBtn, QStyle::SP_DialogOkButton);
  ShowGlyph(CancelBtn, QStyle::SP_DialogCancelButton);

  RadioGroup1->SetItems({"Port 1", "Port 2", "Port 3", "Port 4", "Use IP"});
  RadioGroup2->SetItems({"300", "600", "1200", "2400", "4800", "9600", "19200"});

  addressValidator_ = new TAddressValidator(AddressTypingLimit, this);
  Edit1->setMaxLength(static_cast<int>(MaxIpLength));
  Edit1->setValidator(addressValidator_);
  connect(Edit1, &QLineEdit::textChanged, this,
          [this](const QString& s) { addressValidator_->SetCurrent(s); });

  // Tab order: OK, Cancel, the port buttons, the baud buttons, the address.
  QWidget* prev = CancelBtn;
  QWidget::setTabOrder(OKBtn, CancelBtn);
  for (TRadioGroup* g : {RadioGroup1, RadioGroup2})
    for (int i = 0; i < g->Items().size(); ++i) {
      QWidget::setTabOrder(prev, g->Button(i));
      prev = g->Button(i);
    }
  QWidget::setTabOrder(prev, Edit1);
  OKBtn->setFocus();

  connect(OKBtn, &QPushButton::clicked, this, [this]() {
    // A failed save is shown, and the dialog still closes with OK: the
    // chosen settings hold for the rest of the run.
    Guarded([this]() { OKBtnClick(); });
    accept();
  });
  connect(CancelBtn, &QPushButton::clicked, this, &TComSetupDlg::reject);
}

void TComSetupDlg::showEvent(QShowEvent* e) {
  TModalDialog::showEvent(e);
  if (!e->spontaneous()) Guarded([this]() { FormActivate(); });
}

void TComSetupDlg::FormActivate() {
  if (!CommSettings) return;
  const int port = CommSettings->Port;
  RadioGroup1->SetItemIndex(port < 1 ? -1 : std::min(port, 5) - 1);
  int baud = 0;
  for (int i = 0; i < static_cast<int>(BaudRates.size()); ++i)
    if (BaudRates[i] == CommSettings->Baud) baud = i;
  RadioGroup2->SetItemIndex(baud);
  // Loaded text is not cut to the typing limit.
  const QString ip = QString::fromLatin1(CommSettings->IP.substr(0, MaxIpLength));
  addressValidator_->SetCurrent(ip);
  Edit1->setText(ip);
}

void TComSetupDlg::OKBtnClick() {
  if (!CommSettings) return;
  CommSettings->Port = RadioGroup1->ItemIndex() + 1;  // none selected: 0
  const int baud = RadioGroup2->ItemIndex();
  CommSettings->Baud = BaudRates[baud < 0 ? 0 : baud];
  CommSettings->IP = Edit1->text().toLatin1().toStdString().substr(0, MaxIpLength);
  CommSettings->SaveSettings();
}
