#pragma once
// The spin edit: a value above the maximum can be typed and is brought to the
// bound; a text that is not a number counts as the minimum; minimum equal to
// maximum means no bounds. Read it through Value(), which takes what is typed
// into a box that still has the focus.
#include <QSpinBox>

class TSpinEdit : public QSpinBox {
  Q_OBJECT
 public:
  explicit TSpinEdit(QWidget* parent = nullptr);

  // Sets the bounds (min == max: none) and brings the value into them.
  void SetRange(int minValue, int maxValue);
  int MinValue() const { return min_; }
  int MaxValue() const { return max_; }
  void SetMaxLength(int n);  // characters that can be typed

  // Interprets the text, brings it into the range, returns it.
  int Value();
  void SetValue(int v);  // brought into the range at once

 protected:
  QValidator::State validate(QString& input, int& pos) const override;
  int valueFromText(const QString& text) const override;
  void fixup(QString& input) const override;

 private:
  int Clamp(long long v) const;
  int min_ = 0;
  int max_ = 0;
};
