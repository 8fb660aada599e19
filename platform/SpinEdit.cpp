#include "SpinEdit.h"

#include <QLineEdit>
#include <climits>

namespace {

// Text of an optional sign and decimal digits, blanks around allowed.
// Saturates far outside the int range so a long digit string still clamps.
bool ParseWhole(const QString& text, long long& out) {
  const QString t = text.trimmed();
  int i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) negative = t[i++] == u'-';
  if (i >= t.size()) return false;
  long long v = 0;
  for (; i < t.size(); ++i) {
    const QChar c = t[i];
    if (c < u'0' || c > u'9') return false;
    if (v < (1LL << 40)) v = v * 10 + (c.unicode() - u'0');
  }
  out = negative ? -v : v;
  return true;
}

}  // namespace

TSpinEdit::TSpinEdit(QWidget* parent) : QSpinBox(parent) { SetRange(0, 0); }

int TSpinEdit::Clamp(long long v) const {
  long long lo = min_, hi = max_;
  if (min_ == max_) {
    lo = INT_MIN;
    hi = INT_MAX;
  }
  return static_cast<int>(v < lo ? lo : v > hi ? hi : v);
}

void TSpinEdit::SetRange(int minValue, int maxValue) {
  min_ = minValue;
  max_ = maxValue;
  if (min_ == max_)
    setRange(INT_MIN, INT_MAX);
  else
    setRange(min_, max_);  // QSpinBox brings the value into the range
}

void TSpinEdit::SetMaxLength(int n) { lineEdit()->setMaxLength(n); }

int TSpinEdit::Value() {
  interpretText();
  return value();
}

void TSpinEdit::SetValue(int v) { setValue(Clamp(v)); }

QValidator::State TSpinEdit::validate(QString& input, int& /*pos*/) const {
  // Any whole number may be typed, also one beyond the bounds: it is brought
  // to the nearer bound when the text is interpreted.
  long long v = 0;
  if (ParseWhole(input, v)) return QValidator::Acceptable;
  const QString t = input.trimmed();
  if (t.isEmpty() || t == u"-" || t == u"+") return QValidator::Intermediate;
  return QValidator::Invalid;
}

int TSpinEdit::valueFromText(const QString& text) const {
  long long v = 0;
  if (!ParseWhole(text, v)) return Clamp(min_);
  return Clamp(v);
}

void TSpinEdit::fixup(QString& input) const {
  long long v = 0;
  if (!ParseWhole(input, v)) v = min_;
  input = QString::number(Clamp(v));
}
