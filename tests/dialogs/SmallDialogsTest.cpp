// "Select Address", "Change Scroll", "Change Flashing" and "Sending Data".
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "DialogRun.h"
#include "ModalAnswer.h"
#include "Ornflash.h"
#include "Ornscrl.h"
#include "Ornsd.h"
#include "Ornsend.h"
#include "RadioGroup.h"
#include "SpinEdit.h"

namespace {

// Types `text` over the box's contents, then presses Enter, which confirms
// the dialog from inside the box.
void TypeAndEnter(TSpinEdit* box, const QString& text) {
  // The key clicks go to named widgets, so this works only while the dialog is open. Select-all
  // followed by Delete empties the box even when `text` is empty, which makes the "" case a truly
  // empty box and not the value left from before.
  box->setFocus();
  TextBox(box)->selectAll();
  QTest::keyClick(TextBox(box), Qt::Key_Delete);
  if (!text.isEmpty()) QTest::keyClicks(TextBox(box), text);
  QTest::keyClick(box, Qt::Key_Return);
}

}  // namespace

// One dialog serves all the cases, so each opening starts from the values the last one left. Text
// above the range falls to the upper limit (300 gives 255, 40 gives 32). Empty text gives the
// lower limit, 0 for the address and 1 for the number, and so do "abc" as an address and "0" as a
// number.
TEST(SelectAddress, StartsAt0And1AndBringsTypedValuesIntoTheirRanges) {
  TAskSend1 dlg;
  EXPECT_EQ(dlg.windowTitle(), "Select Address");
  EXPECT_EQ(dlg.SpinEdit1->Value(), 0);
  EXPECT_EQ(dlg.SpinEdit2->Value(), 1);
  struct TCase {
    const char* address;
    const char* number;
    int wantAddress, wantNumber;
  };
  const TCase cases[] = {
      {"300", "40", 255, 32}, {"", "", 0, 1}, {"7", "32", 7, 32}, {"abc", "0", 0, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.address) + " / " + c.number);
    // The answer has to be set up before exec(), which does not return until the dialog has ended.
    // Capturing by reference is fine because exec() returns within the same pass of the loop.
    WhenModal([&](QWidget*) {
      dlg.SpinEdit1->setFocus();
      // The two boxes are left in different ways: the address by moving focus to the other box,
      // the number by Enter while still inside it. Both must end up within range.
      TextBox(dlg.SpinEdit1)->setText(c.address);
      TypeAndEnter(dlg.SpinEdit2, c.number);
    });
    EXPECT_EQ(dlg.exec(), mrOk);
    EXPECT_EQ(dlg.SpinEdit1->Value(), c.wantAddress);
    EXPECT_EQ(dlg.SpinEdit2->Value(), c.wantNumber);
  }
  // Escape and closing the window both have to end the dialog as Cancel.
  WhenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
  EXPECT_EQ(dlg.exec(), mrCancel);
  WhenModal([](QWidget* w) { w->close(); });
  EXPECT_EQ(dlg.exec(), mrCancel);
}

// The substitute bold face is wider than the form's own: the first label still
// ends inside its frame, drawn with the real face.
TEST(SelectAddress, AddressLabelEndsInsideItsFrame) {
  TAskSend1 dlg;
  auto* label = dlg.findChild<QLabel*>("Label1");
  auto* frame = dlg.findChild<QFrame*>("Bevel1");
  // Stops the test here if either name is not found, since both pointers are used below.
  ASSERT_TRUE(label && frame);
  EXPECT_EQ(label->text(), "Enter Address to Send To (0 for ALL):");
  // QFontInfo tells which face was really matched, while QFont would only repeat what was asked
  // for.
  const QFontInfo face(label->font());
  EXPECT_EQ(face.family(), "DejaVu Sans");
  EXPECT_TRUE(face.bold());
  EXPECT_EQ(face.pixelSize(), 11);

  // contentsRect() counts from the frame's own corner. Moving it by the frame's position puts it
  // in the same coordinates as the label's geometry.
  const QRect inside = frame->contentsRect().translated(frame->pos());
  EXPECT_TRUE(inside.contains(label->geometry()));
  // The label's rectangle can lie inside the frame while its text is too long for it, so the text
  // is measured separately.
  EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->width());

  // What is drawn: ink in the label's rows, none right of the frame's line.
  const QImage img = dlg.grab().toImage();
  // The sample is taken near the dialog's right edge at the label's mid-height, and any pixel of
  // another colour counts as ink. Widget coordinates index the image directly, which holds at a
  // device pixel ratio of 1.
  const QColor background = img.pixelColor(dlg.width() - 2, label->y() + label->height() / 2);
  int inkInside = 0, inkOutside = 0;
  // QRect's bottom() and right() name the last row and column inside the rectangle, hence `<=`
  // here and the `+ 1` for the first column past the frame.
  for (int y = label->y(); y <= label->geometry().bottom(); ++y) {
    for (int x = label->x(); x < inside.right(); ++x) inkInside += img.pixelColor(x, y) != background;
    for (int x = frame->geometry().right() + 1; x < dlg.width(); ++x)
      inkOutside += img.pixelColor(x, y) != background;
  }
  // Without this lower limit a blank picture would pass the check for ink outside the frame.
  EXPECT_GT(inkInside, 100) << "the caption was drawn";
  EXPECT_EQ(inkOutside, 0) << "nothing runs past the frame";
}

// Both sign-settings dialogs: their items, their start values, and the
// values kept from one opening to the next whether it ended with OK or Cancel.
template <class TDialog>
void CheckSignSettingsDialog(const QString& caption, const QString& groupCaption,
                             const QStringList& items) {
  // The same object is opened three times, because the test is about what it keeps between
  // openings. `items` needs at least three entries, as Button(2) is clicked below.
  TDialog dlg;
  EXPECT_EQ(dlg.windowTitle(), caption);
  EXPECT_EQ(dlg.RadioGroup1->title(), groupCaption);
  EXPECT_EQ(dlg.RadioGroup1->Items(), items);
  EXPECT_EQ(dlg.SpinEdit1->Value(), 0);
  EXPECT_EQ(dlg.RadioGroup1->ItemIndex(), 0);

  WhenModal([&](QWidget*) {
    dlg.RadioGroup1->Button(2)->click();
    TypeAndEnter(dlg.SpinEdit1, "7");
  });
  EXPECT_EQ(dlg.exec(), mrOk);
  // -1 differs from both expected values, so the checks fail if the callback never runs.
  int shownAddress = -1, shownItem = -1;
  WhenModal([&](QWidget* w) {
    // The values are read before this callback changes them, so they show what the second opening
    // started with.
    shownAddress = dlg.SpinEdit1->Value();
    shownItem = dlg.RadioGroup1->ItemIndex();
    dlg.RadioGroup1->Button(1)->click();
    TextBox(dlg.SpinEdit1)->setText("300");
    ClickButton(w, "Cancel");
  });
  EXPECT_EQ(dlg.exec(), mrCancel);
  EXPECT_EQ(shownAddress, 7);
  EXPECT_EQ(shownItem, 2);
  // Cancel keeps what was left in the dialog, brought into the range.
  EXPECT_EQ(dlg.SpinEdit1->Value(), 255);
  EXPECT_EQ(dlg.RadioGroup1->ItemIndex(), 1);

  WhenModal([&](QWidget* w) {
    TextBox(dlg.SpinEdit1)->clear();
    ClickButton(w, "OK");
  });
  EXPECT_EQ(dlg.exec(), mrOk);
  EXPECT_EQ(dlg.SpinEdit1->Value(), 0) << "an empty address box counts as 0";
}

TEST(SignSettingsDialogs, ChangeScroll) {
  CheckSignSettingsDialog<TAskScroll>("Change Scroll", "New Scroll Speed:",
                                      {"Fastest", "Faster", "Slower", "Slowest"});
}

// The items run from slowest to fastest, the reverse of the scroll dialog, so index 0 is "Slowest"
// here and "Fastest" there.
TEST(SignSettingsDialogs, ChangeFlashing) {
  CheckSignSettingsDialog<TAskFlash>("Change Flashing", "New Flash Rate:",
                                     {"Slowest", "Medium", "Fastest"});
}

TEST(SendingData, IsAModelessWindowTheUserCannotClose) {
  TSendData1 w;
  EXPECT_EQ(w.windowTitle(), "Sending Data");
  EXPECT_EQ(w.Label1->text(), "Now Sending Data...");
  const Qt::WindowFlags flags = w.windowFlags();
  // The mask joins four hints, and a single one of them being set makes the result non-zero and
  // fails the check.
  EXPECT_FALSE(flags & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint |
                        Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  // show() returns at once, unlike exec(), so the events have to be processed here before the
  // window's state and size are checked.
  w.show();
  QApplication::processEvents();
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(w.size(), QSize(244, 88));
  w.hide();
  EXPECT_FALSE(w.isVisible());
}
