// The spin edit as the dialogs use it: typed values brought into the range,
// a non-number counted as the minimum, min = max meaning no bounds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

#include "SpinEdit.h"

namespace {

// The text of the box after `typed` was typed into an emptied box.
void TypeInto(TSpinEdit& box, const QString& typed) {
  box.findChild<QLineEdit*>()->clear();
  QTest::keyClicks(&box, typed);
}

void LeaveFocus(TSpinEdit& box) {
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(&box, &out);
}

}  // namespace

struct TTypedCase {
  int min, max;
  const char* typed;
  int value;  // what Value() gives, and the box shows after leaving it
};

class SpinEditTyped : public ::testing::TestWithParam<TTypedCase> {};

TEST_P(SpinEditTyped, ValueWhileFocusedAndTextAfterLeaving) {
  const TTypedCase& c = GetParam();
  TSpinEdit box;
  box.SetRange(c.min, c.max);
  box.show();
  TypeInto(box, c.typed);
  EXPECT_EQ(box.Value(), c.value) << c.typed;
  TypeInto(box, c.typed);
  LeaveFocus(box);
  EXPECT_EQ(box.text(), QString::number(c.value)) << c.typed;
  EXPECT_EQ(box.value(), c.value) << c.typed;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpinEditTyped,
    ::testing::Values(TTypedCase{0, 255, "300", 255}, TTypedCase{0, 255, "255", 255},
                      TTypedCase{0, 255, "17", 17}, TTypedCase{0, 255, "", 0},
                      TTypedCase{0, 255, "-", 0}, TTypedCase{0, 255, "-5", 0},
                      TTypedCase{1, 32, "", 1}, TTypedCase{1, 32, "0", 1},
                      TTypedCase{1, 32, "33", 32}, TTypedCase{1, 32, "99999999999999", 32},
                      // Letters cannot be typed at all.
                      TTypedCase{0, 255, "1a2", 12},
                      // No bounds when minimum equals maximum.
                      TTypedCase{0, 0, "100000", 100000}, TTypedCase{0, 0, "-7", -7},
                      TTypedCase{5, 5, "", 5}));

TEST(SpinEdit, AValueSetByTheProgramIsBroughtIntoTheRangeAtOnce) {
  TSpinEdit box;
  box.SetRange(0, 255);
  box.SetValue(300);
  EXPECT_EQ(box.value(), 255);
  box.SetValue(-1);
  EXPECT_EQ(box.value(), 0);
  box.SetValue(40);
  box.SetRange(1, 32);
  EXPECT_EQ(box.value(), 32);
  EXPECT_EQ(box.MinValue(), 1);
  EXPECT_EQ(box.MaxValue(), 32);
  box.SetRange(0, 0);
  box.SetValue(123456);
  EXPECT_EQ(box.value(), 123456);
}

TEST(SpinEdit, MaxLengthLimitsTyping) {
  TSpinEdit box;
  box.SetRange(0, 0);
  box.SetMaxLength(3);
  box.show();
  TypeInto(box, "12345");
  EXPECT_EQ(box.Value(), 123);
}
