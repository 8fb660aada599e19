// The block editor, the real dialog on the offscreen platform.
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "ModalAnswer.h"
#include "OrnGlob.h"
#include "Ornblock.h"
#include "Pixels.h"
#include "RadioGroup.h"
#include "SpinEdit.h"

namespace {

TBlock Block(int type, bool centred, int pauses, std::string line1, std::string line2 = {}) {
  TBlock b;
  b.BlockType = type;
  b.Centered = centred;
  b.Pauses = pauses;
  b.Line1 = std::move(line1);
  b.Line2 = std::move(line2);
  return b;
}

// Joins the five fields into one string, so that a single comparison covers the whole block and a
// mismatch prints all of it. A block of type 0, not centred, with one pause and the text "x" gives
// "0|-|1|x|".
std::string Fields(const TBlock& b) {
  return std::to_string(b.BlockType) + "|" + (b.Centered ? "C" : "-") + "|" +
         std::to_string(b.Pauses) + "|" + b.Line1 + "|" + b.Line2;
}

// Latin-1 gives one byte per character, the form in which the tests expect the block's lines to be
// stored.
std::string Text(const QLineEdit* e) { return e->text().toLatin1().toStdString(); }

// In type order: the entry at index i belongs to block type i + 1, the same offset as between the
// radio group's ItemIndex and BlockType.
const char* const Names[] = {"Scroll", "DoubleScroll", "Open",     "Wipe",   "Up",         "Down",
                             "Jump",   "Blink",        "DoubleOpen", "DoubleUp", "DoubleDown",
                             "DoubleJump"};

// The dialog works on the block that the global EditBlock points to, here the fixture's own. The
// pointer is set before the dialog is created and cleared only after it is destroyed, so the
// dialog does not outlive its target.
class BlockEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    EditBlock = &block;
    dlg = std::make_unique<TBEDlg>();
  }
  void TearDown() override {
    dlg.reset();
    EditBlock = nullptr;
  }

  // Looks a control up by object name. A missing one records a failure and yields null, but the
  // test goes on, so a caller that wants to continue has to check the result.
  template <class T = QWidget>
  T* W(const std::string& name) const {
    T* w = dlg->findChild<T*>(QString::fromStdString(name));
    if (!w) ADD_FAILURE() << "no control " << name;
    return w;
  }
  QLineEdit* Edit(int line) const { return W<QLineEdit>("Edit" + std::to_string(line)); }
  QPushButton* Button(int n) const { return W<QPushButton>("BitBtn" + std::to_string(n)); }
  TRadioGroup* Types() const { return W<TRadioGroup>("RadioGroup1"); }
  QCheckBox* Centred() const { return W<QCheckBox>("CheckBox1"); }
  TSpinEdit* Pauses() const { return W<TSpinEdit>("SpinEdit1"); }
  QWidget* Focused() const { return QApplication::focusWidget(); }

  // Loads `b` into the edit block and shows the dialog (not modally).
  void Open(const TBlock& b) {
    // The block is filled before the window is shown, because the dialog, already built in SetUp,
    // loads its controls when it opens.
    block = b;
    Open();
  }
  void Open() {
    dlg->show();
    // Focus and key handling need an active window. The assertion leaves only this helper, not the
    // test that called it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
  }
  void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
  // Clicks an item of the type group on its indicator.
  void ChooseType(int index) {
    QRadioButton* b = Types()->Button(index);
    ASSERT_NE(b, nullptr);
    // The point is 6 pixels from the left edge at half height. A click in the middle of the widget
    // could miss if the widget is wider than its indicator and caption, as Qt ignores clicks
    // outside those.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
  }
  // Goes through real key events, so the box's own input rules apply, unlike with setText. An
  // empty text just leaves the box cleared.
  void ReplaceText(QWidget* w, const QString& text) {
    w->setFocus();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Backspace);
    QTest::keyClicks(w, text);
  }
  // The box gets the Unsmoothed font before it is grabbed. Tests measure rows and draw the
  // expected runs with that same font, so both sides have to use it for the pixels to match.
  QImage Preview(int line) {
    auto* box = W<QWidget>("PaintBox" + std::to_string(line));
    box->setFont(Unsmoothed(box->font()));
    return box->grab().toImage();
  }
  QColor Face() const { return dlg->palette().color(QPalette::Window); }
  // Band of preview row `n`: rows are one height of the font apart from y = 2,
  // up to the last white column.
  static QRect Row(const QFont& font, int n) {
    // With a font height of 16, row 1 covers y = 18 to 33.
    const int h = QFontMetrics(font).height();
    return QRect(0, 2 + n * h, 360, h);
  }
  // Types characters that need no key of their own (QTest knows only ASCII keys).
  static void TypeChars(QWidget* w, const QString& text) {
    for (const QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(w, &press);
      QApplication::sendEvent(w, &release);
    }
  }

  // Declared before dlg, so it is also destroyed after it.
  TBlock block;
  std::unique_ptr<TBEDlg> dlg;
};

}  // namespace

// Checks the form as constructed, without showing it. Equal minimum and maximum sizes mean that
// the window cannot be resized.
TEST_F(BlockEditor, FormHasItsControlsWhereTheyBelong) {
  EXPECT_EQ(dlg->windowTitle(), "Block Editor");
  EXPECT_EQ(dlg->objectName(), "BEDlg");
  EXPECT_EQ(dlg->minimumSize(), QSize(574, 386));
  EXPECT_EQ(dlg->maximumSize(), QSize(574, 386));

  struct TControl {
    const char* name;
    QRect geometry;
    const char* caption;
  };
  const TControl controls[] = {
      {"PaintBox1", {16, 24, 361, 57}, nullptr},
      {"PaintBox2", {16, 152, 361, 57}, nullptr},
      {"OKBtn", {16, 348, 77, 27}, "OK"},
      {"CancelBtn", {100, 348, 77, 27}, "Cancel"},
      {"RadioGroup1", {192, 264, 369, 113}, "Type:"},
      {"CheckBox1", {16, 272, 89, 17}, "Centered"},
      {"SpinEdit1", {16, 312, 73, 22}, nullptr},
      {"Edit1", {16, 104, 361, 21}, nullptr},
      {"Edit2", {16, 232, 361, 21}, nullptr},
      {"BitBtn1", {448, 0, 113, 25}, "Toggle &Flash"},
      {"BitBtn2", {448, 24, 113, 25}, "Set &Red Color"},
      {"BitBtn3", {448, 48, 113, 25}, "Set &Green Color"},
      {"BitBtn4", {448, 72, 113, 25}, "Set &Yellow Color"},
      {"BitBtn9", {448, 96, 57, 25}, "Date"},
      {"BitBtn11", {504, 96, 57, 25}, "Time"},
      {"BitBtn5", {448, 128, 113, 25}, "Toggle &Flash"},
      {"BitBtn6", {448, 152, 113, 25}, "Set &Red Color"},
      {"BitBtn7", {448, 176, 113, 25}, "Set &Green Color"},
      {"BitBtn8", {448, 200, 113, 25}, "Set &Yellow Color"},
      {"BitBtn10", {448, 224, 57, 25}, "Date"},
      {"BitBtn12", {504, 224, 57, 25}, "Time"},
  };
  for (const TControl& c : controls) {
    QWidget* w = W(c.name);
    if (!w) continue;
    EXPECT_EQ(w->geometry(), c.geometry) << c.name;
    if (!c.caption) continue;
    QString caption;
    // The caption sits in a different property for buttons and for group boxes. The check box
    // counts as a button and the radio group as a group box; for a control of neither kind the
    // caption would stay empty and the comparison fail.
    if (auto* b = qobject_cast<QAbstractButton*>(w)) caption = b->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) caption = g->title();
    EXPECT_EQ(caption.toStdString(), c.caption) << c.name;
  }

  const std::pair<const char*, QPoint> labels[] = {
      {"Label1", {16, 8}}, {"Label2", {16, 296}}, {"Label3", {16, 88}},
      {"Label4", {16, 136}}, {"Label5", {16, 216}}};
  const char* const labelTexts[] = {
      "Message will look like (line 1): (flashing characters are underlined)", "Pauses:",
      "Text: (Line 1)", "Message will look like (line 2): (flashing characters are underlined)",
      "Text: (Line 2)"};
  for (int i = 0; i < 5; ++i) {
    auto* l = W<QLabel>(labels[i].first);
    EXPECT_EQ(l->text().toStdString(), labelTexts[i]);
    EXPECT_EQ(l->pos(), labels[i].second) << labels[i].first;
    // A label narrower than its text would be cut off, so the width is measured with the label's
    // own font.
    EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text())) << labels[i].first;
  }

  EXPECT_TRUE(W<QPushButton>("OKBtn")->isDefault());
  EXPECT_EQ(Pauses()->MinValue(), 0);
  EXPECT_EQ(Pauses()->MaxValue(), 255);

  // Twelve types in type order, three columns of four, filled column by column.
  ASSERT_EQ(Types()->Items().size(), 12);
  // i / 4 * 4 is the index of the first button in the column: for 6 it is 4. Buttons of one column
  // share their x, go down within it, and lie to the right of their neighbour four places back.
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(Types()->Items()[i].toStdString(), Names[i]);
    EXPECT_EQ(Types()->Button(i)->x(), Types()->Button(i / 4 * 4)->x()) << i;
    if (i % 4) {
      EXPECT_GT(Types()->Button(i)->y(), Types()->Button(i - 1)->y()) << i;
    }
    if (i >= 4) {
      EXPECT_GT(Types()->Button(i)->x(), Types()->Button(i - 4)->x()) << i;
    }
  }
  // Created with the first type chosen, which cannot be centred.
  EXPECT_EQ(Types()->ItemIndex(), 0);
  // isHidden is asked instead of isVisible because the dialog has not been shown: isVisible would
  // be false for any child and prove nothing.
  EXPECT_TRUE(Centred()->isHidden());
}

// The form's font is bold, yet the radio group and the plain buttons must not take that over,
// while the colour buttons are bold again. The paint boxes use a font of their own, which is also
// checked to have real glyphs.
TEST_F(BlockEditor, FontsAndButtonColours) {
  const QFont form = dlg->font();
  EXPECT_EQ(form.family(), "MS Sans Serif");
  EXPECT_EQ(form.pixelSize(), 11);
  EXPECT_TRUE(form.bold());
  EXPECT_TRUE(W("Label1")->font().bold());
  EXPECT_FALSE(Types()->font().bold());
  EXPECT_FALSE(Types()->Button(5)->font().bold());
  EXPECT_EQ(Types()->font().pixelSize(), 11);
  for (const char* box : {"PaintBox1", "PaintBox2"}) {
    const QFont f = W(box)->font();
    EXPECT_EQ(f.family(), "Terminal") << box;
    EXPECT_EQ(f.pixelSize(), 16) << box;
    EXPECT_FALSE(f.bold()) << box;
    ExpectRealGlyphs(Unsmoothed(f));
  }

  struct TLook {
    int button;
    bool bold;
    QColor colour;  // invalid: the ordinary black caption
  };
  const TLook looks[] = {{1, false, {}},    {2, true, Red},    {3, true, Green}, {4, true, Olive},
                         {5, false, {}},    {6, true, Red},    {7, true, Green}, {8, true, Olive},
                         {9, false, {}},    {10, false, {}},   {11, false, {}},  {12, false, {}}};
  for (const TLook& l : looks) {
    QPushButton* b = Button(l.button);
    EXPECT_EQ(b->font().bold(), l.bold) << l.button;
    EXPECT_EQ(b->font().pixelSize(), 11) << l.button;
    if (!l.colour.isValid()) continue;
    // The caption is drawn unsmoothed so that its pixels carry the exact colour and can be
    // counted. More than 10 such pixels are taken as proof that the text has that colour.
    b->setFont(Unsmoothed(b->font()));
    const QImage img = b->grab().toImage();
    EXPECT_GT(CountColour(img, img.rect(), l.colour), 10) << "caption colour of BitBtn" << l.button;
  }
}

// Uses type 3 because its Centered box is visible; a hidden box would drop out of the tab chain.
// There are 19 stops, so the twentieth Tab lands on CancelBtn again and shows that the chain
// closes.
TEST_F(BlockEditor, TabOrderAndTabDoesNotSelectText) {
  Open(Block(3, false, 0, "HELLO", "WORLD"));
  W("OKBtn")->setFocus();
  std::vector<std::string> order;
  for (int i = 0; i < 20; ++i) {
    QTest::keyClick(Focused(), Qt::Key_Tab);
    std::string name = Focused()->objectName().toStdString();
    // Which of the type buttons takes the focus is the radio group's own affair.
    if (name.rfind("RadioGroup1_", 0) == 0) name = "RadioGroup1";
    order.push_back(name);
    if (Focused() == Edit(1) || Focused() == Edit(2)) {
      // A QLineEdit normally selects its whole text when Tab brings the focus, and the next key
      // would then replace it. The dialog has to prevent that.
      EXPECT_FALSE(Focused() == Edit(1) ? Edit(1)->hasSelectedText() : Edit(2)->hasSelectedText());
    }
  }
  const std::vector<std::string> expected = {
      "CancelBtn", "RadioGroup1", "CheckBox1", "SpinEdit1", "Edit1",   "BitBtn1",  "BitBtn2",
      "BitBtn3",   "BitBtn4",       "Edit2",     "BitBtn5",   "BitBtn6", "BitBtn7",  "BitBtn8",
      "BitBtn9",   "BitBtn10",      "BitBtn11",  "BitBtn12",  "OKBtn",   "CancelBtn"};
  EXPECT_EQ(order, expected);
}

// Covers the path from the block to each control and on to the preview. Type 3 appears as index 2,
// and the marker in "^R^HELLO" shows in the edit box but only as colour in the preview.
TEST_F(BlockEditor, OpeningLoadsTheBlockAndPreviewsIt) {
  Open(Block(3, true, 2, "^R^HELLO", ""));
  EXPECT_EQ(Types()->ItemIndex(), 2);
  EXPECT_TRUE(Centred()->isVisible());
  EXPECT_TRUE(Centred()->isChecked());
  EXPECT_EQ(Pauses()->Value(), 2);
  EXPECT_EQ(Pauses()->text(), "2");
  EXPECT_EQ(Text(Edit(1)), "^R^HELLO");
  EXPECT_EQ(Text(Edit(2)), "");
  EXPECT_EQ(Focused(), Edit(1));
  EXPECT_FALSE(Edit(1)->hasSelectedText());
  // OK and Cancel carry their standard icons once shown.
  EXPECT_FALSE(W<QPushButton>("OKBtn")->icon().isNull());
  EXPECT_FALSE(W<QPushButton>("CancelBtn")->icon().isNull());

  const QFont font = Unsmoothed(W("PaintBox1")->font());
  const QImage one = Preview(1);
  ExpectRow(one, font, Row(font, 0), 2, {{"HELLO", Red}}, White, "preview 1");

  // An empty text leaves its box white; the last column and row keep the face colour.
  const QImage two = Preview(2);
  ASSERT_EQ(two.size(), QSize(361, 57));
  EXPECT_EQ(CountColour(two, QRect(0, 0, 360, 56), White), 360 * 56);
  // The painted area is 360 by 56 in a box of 361 by 57, so one column on the right and one row at
  // the bottom are left over.
  for (const QImage* img : {&one, &two}) {
    EXPECT_EQ(CountColour(*img, QRect(360, 0, 1, 57), Face()), 57);
    EXPECT_EQ(CountColour(*img, QRect(0, 56, 361, 1), Face()), 361);
  }
}

// Opens one dialog object again and again, so a tick or a visibility left over from the previous
// block would show up. Types 1 and 2 are the ones whose box is hidden.
TEST_F(BlockEditor, CheckBoxFollowsEachOpenedBlock) {
  struct TOpening {
    int type;
    bool centred;
    bool shown;
  };
  const TOpening openings[] = {{4, false, true}, {3, true, true},  {5, false, true},
                               {1, false, false}, {9, true, true}, {2, false, false},
                               {12, true, true}};
  for (const TOpening& o : openings) {
    Open(Block(o.type, o.centred, 0, "x"));
    EXPECT_EQ(Types()->ItemIndex(), o.type - 1) << o.type;
    EXPECT_EQ(Centred()->isVisible(), o.shown) << o.type;
    EXPECT_EQ(Centred()->isChecked(), o.centred) << o.type;
    Click(W("CancelBtn"));
    ASSERT_FALSE(dlg->isVisible());
  }
}

// Hiding the box does not clear it: after Wipe, Scroll, Wipe the tick is still there. When OK is
// pressed while the box is hidden, the block is nevertheless stored as not centred.
TEST_F(BlockEditor, TypeChoiceShowsAndHidesTheCheckBox) {
  Open(Block(3, false, 0, "x"));
  ChooseType(3);  // Wipe
  EXPECT_TRUE(Centred()->isVisible());
  Click(Centred());
  ASSERT_TRUE(Centred()->isChecked());
  ChooseType(0);  // Scroll cannot be centred
  EXPECT_FALSE(Centred()->isVisible());
  ChooseType(3);
  EXPECT_TRUE(Centred()->isVisible());
  EXPECT_TRUE(Centred()->isChecked());
  ChooseType(1);  // DoubleScroll
  EXPECT_FALSE(Centred()->isVisible());

  Click(W("OKBtn"));
  EXPECT_EQ(dlg->result(), mrOk);
  EXPECT_EQ(block.BlockType, 2);
  EXPECT_FALSE(block.Centered);
}

// ItemIndex -1 stands for no choice, and type 0 is one above it, so the usual offset still holds
// and OK writes 0 back. The pause count and text pass through unchanged.
TEST_F(BlockEditor, UnknownTypeOpensWithNoTypeAndStaysUnknown) {
  Open(Block(0, false, 1, "x"));
  EXPECT_EQ(Types()->ItemIndex(), -1);
  for (int i = 0; i < 12; ++i) EXPECT_FALSE(Types()->Button(i)->isChecked()) << i;
  EXPECT_FALSE(Centred()->isVisible());
  Click(W("OKBtn"));
  EXPECT_EQ(Fields(block), "0|-|1|x|");
}

TEST_F(BlockEditor, OkStoresTheControlsIntoTheEditBlock) {
  block = Block(7, false, 1, "old", "older");
  // Starts at a value that is neither mrOk nor mrCancel, so the later check depends on exec having
  // returned.
  int result = -1;
  WithModals([&] { result = dlg->exec(); },
             {[&](QWidget* modal) {
               EXPECT_EQ(modal, dlg.get());
               EXPECT_EQ(Text(Edit(2)), "older");
               ReplaceText(Edit(1), "^G^NEW");
               ReplaceText(Edit(2), "");
               ChooseType(8);  // DoubleOpen
               Click(Centred());
               ReplaceText(Pauses(), "17");
               ClickButton(modal, "OK");
             }});
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(Fields(block), "9|C|17|^G^NEW|");
}

// The text "42" suits all three targets, as a line and as a pause count. Only the field of the box
// that was typed into may change; the others keep "a", "b" and 3, which shows that Enter stores
// the form and does so from each box.
TEST_F(BlockEditor, EnterAcceptsFromTheTextAndPauseBoxes) {
  for (const char* target : {"Edit1", "Edit2", "SpinEdit1"}) {
    SCOPED_TRACE(target);
    Open(Block(4, true, 3, "a", "b"));
    QWidget* w = W(target);
    ReplaceText(w, "42");
    QTest::keyClick(w, Qt::Key_Return);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), mrOk);
    const std::string l1 = w == Edit(1) ? "42" : "a", l2 = w == Edit(2) ? "42" : "b";
    EXPECT_EQ(Fields(block), "4|C|" + std::string(w == Pauses() ? "42" : "3") + "|" + l1 + "|" + l2);
  }
}

// Each way out must return mrCancel and leave the block as it was, although both lines, the type
// and the pauses were edited first. The block is reset from the copy on each round, so one failing
// way does not spoil the next.
TEST_F(BlockEditor, CancelEscAndCloseKeepTheEditBlock) {
  const TBlock original = Block(5, true, 4, "^Y^keep", "this");
  const std::pair<const char*, std::function<void(QWidget*)>> ways[] = {
      {"Cancel button", [](QWidget* m) { ClickButton(m, "Cancel"); }},
      {"Esc", [this](QWidget*) { QTest::keyClick(Edit(1), Qt::Key_Escape); }},
      {"close button", [](QWidget* m) { m->close(); }},
  };
  for (const auto& [name, leave] : ways) {
    SCOPED_TRACE(name);
    block = original;
    int result = -1;
    WithModals([&] { result = dlg->exec(); },
               {[&](QWidget* modal) {
                 ReplaceText(Edit(1), "changed");
                 ReplaceText(Edit(2), "");
                 ChooseType(0);
                 ReplaceText(Pauses(), "99");
                 leave(modal);
               }});
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(Fields(block), Fields(original));

    // The next opening shows the block, not the abandoned edits.
    Open();
    EXPECT_EQ(Text(Edit(1)), "^Y^keep");
    EXPECT_EQ(Text(Edit(2)), "this");
    EXPECT_EQ(Types()->ItemIndex(), 4);
    EXPECT_TRUE(Centred()->isVisible() && Centred()->isChecked());
    EXPECT_EQ(Pauses()->Value(), 4);
    // Closes the dialog that Open showed without exec, so that the next round can run it modally.
    dlg->reject();
  }
}

// A count of 300 is cut to 255 as soon as it is loaded, so pressing OK without an edit already
// changes the block. An emptied box counts as 0 and not as the old value 5.
TEST_F(BlockEditor, PauseCountIsBroughtIntoRange) {
  Open(Block(3, false, 300, "x"));
  EXPECT_EQ(Pauses()->text(), "255");
  Click(W("OKBtn"));
  EXPECT_EQ(block.Pauses, 255);

  Open(Block(3, false, 5, "x"));
  ReplaceText(Pauses(), "");
  ASSERT_EQ(Pauses()->text(), "");
  Click(W("OKBtn"));
  EXPECT_EQ(block.Pauses, 0);
}

TEST_F(BlockEditor, MarkerButtonReplacesTheSelection) {
  Open(Block(3, false, 0, "HELLO"));
  // Selects "ELL", three characters from position 1. The marker takes their place, giving "H^R^O",
  // and the caret ends at 1 + 3 = 4.
  Edit(1)->setSelection(1, 3);
  Click(Button(2));  // Set Red Color: the mouse takes the focus to the button
  EXPECT_EQ(Text(Edit(1)), "H^R^O");
  EXPECT_EQ(Edit(1)->cursorPosition(), 4);
  EXPECT_FALSE(Edit(1)->hasSelectedText());
  EXPECT_EQ(Focused(), Edit(1));
  // The button also leaves its marker on the clipboard, replacing whatever was there.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "^R^");

  // The caret stays after the marker, so typing goes on there.
  QTest::keyClicks(Edit(1), "i");
  EXPECT_EQ(Text(Edit(1)), "H^R^iO");
}

// Each button inserts its text into its own box at that box's caret, whichever
// box had the focus, and leaves the focus there.
TEST_F(BlockEditor, EveryMarkerButtonInsertsIntoItsBoxAtItsCaret) {
  struct TButton {
    int n;
    int line;
    const char* text;
  };
  const TButton buttons[] = {{1, 1, "^F^"},    {2, 1, "^R^"},    {3, 1, "^G^"},    {4, 1, "^Y^"},
                             {9, 1, "|DATE|"}, {11, 1, "|TIME|"}, {5, 2, "^F^"},    {6, 2, "^R^"},
                             {7, 2, "^G^"},    {8, 2, "^Y^"},    {10, 2, "|DATE|"}, {12, 2, "|TIME|"}};
  Open(Block(3, false, 0, "ab", "cd"));
  for (const TButton& b : buttons) {
    SCOPED_TRACE("BitBtn" + std::to_string(b.n));
    Edit(1)->setText("ab");
    Edit(2)->setText("cd");
    Edit(1)->setCursorPosition(1);
    Edit(2)->setCursorPosition(1);
    // The focus goes to the other box on purpose: a button that inserted into the focused box
    // would fail here.
    Edit(b.line == 1 ? 2 : 1)->setFocus();
    Click(Button(b.n));
    const std::string m = b.text;
    EXPECT_EQ(Text(Edit(1)), b.line == 1 ? "a" + m + "b" : "ab");
    EXPECT_EQ(Text(Edit(2)), b.line == 2 ? "c" + m + "d" : "cd");
    EXPECT_EQ(Focused(), Edit(b.line));
    // The caret was at 1, so it ends at 4 after a colour or flash marker and at 7 after "|DATE|"
    // or "|TIME|".
    EXPECT_EQ(Edit(b.line)->cursorPosition(), 1 + static_cast<int>(m.size()));
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), m);
  }
}

TEST_F(BlockEditor, AccessKeysActOnLineOneButtons) {
  const std::pair<Qt::Key, const char*> keys[] = {
      {Qt::Key_F, "^F^"}, {Qt::Key_R, "^R^"}, {Qt::Key_G, "^G^"}, {Qt::Key_Y, "^Y^"}};
  Open(Block(3, false, 0, "ab", "cd"));
  for (const auto& [key, marker] : keys) {
    SCOPED_TRACE(marker);
    Edit(1)->setText("ab");
    Edit(2)->setText("cd");
    Edit(1)->setCursorPosition(1);
    Edit(2)->setFocus();
    QTest::keyClick(Edit(2), key, Qt::AltModifier);
    const std::string expected = std::string("a") + marker + "b";
    // Polls for up to two seconds, so the insertion may happen after the key event has returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Text(Edit(1)) == expected; }, 2000)) << Text(Edit(1));
    EXPECT_EQ(Text(Edit(2)), "cd");
    EXPECT_EQ(Focused(), Edit(1));
  }
}

// An access key acts when it is pressed: keys typed right after it follow the
// marker, however fast they come.
TEST_F(BlockEditor, KeysTypedRightAfterAnAccessKeyFollowTheMarker) {
  Open(Block(3, false, 0, "", ""));
  Edit(1)->setFocus();
  QTest::keyClicks(Edit(1), "ab");
  QTest::keyClick(Edit(1), Qt::Key_G, Qt::AltModifier);
  // The focus is looked up again after the access key, so the letters go wherever a user's next
  // keys would go. If the key left the focus on a button, "cd" would be lost to the edit box.
  QTest::keyClicks(Focused(), "cd");
  QTest::qWait(300);  // longer than any delayed press would take
  EXPECT_EQ(Text(Edit(1)), "ab^G^cd");
  EXPECT_EQ(Text(Edit(2)), "");
}

// Text starts red and not flashing. A colour marker leaves flashing as it is, so in the first case
// "G" is olive and still flashing; a second ^F^ ends flashing and keeps the colour. Placeholders
// are drawn as written. A caret that does not form a marker is drawn too: in "^^G^A^" the first
// and the last one stay.
TEST_F(BlockEditor, PreviewShowsColoursAndFlashing) {
  struct TPreviewCase {
    int line;
    const char* text;
    std::vector<TRun> runs;
  };
  const TPreviewCase cases[] = {
      {1, "AB^G^CD^F^EF^Y^G",
       {{"AB", Red}, {"CD", Green}, {"EF", Green, true}, {"G", Olive, true}}},
      {1, "^G^x|DATE|", {{"x|DATE|", Green}}},
      {2, "^^G^A^", {{"^", Red}, {"A^", Green}}},
      {2, "^F^^Y^|TIME|^F^ok", {{"|TIME|", Olive, true}, {"ok", Olive}}},
  };
  Open(Block(3, false, 0, "", ""));
  for (const TPreviewCase& c : cases) {
    SCOPED_TRACE(c.text);
    Edit(c.line)->setText(QString::fromLatin1(c.text));
    const QFont font = Unsmoothed(W("PaintBox" + std::to_string(c.line))->font());
    const QImage img = Preview(c.line);
    ExpectRow(img, font, Row(font, 0), 2, c.runs, White, "preview");
    EXPECT_EQ(CountColour(img, QRect(360, 0, 1, 57), Face()), 57);
  }
}

// Computes the wrap position from the font instead of fixing it, so the test holds for any
// character width that leaves more than 10 characters in a row.
TEST_F(BlockEditor, LongPreviewWrapsIntoRows) {
  Open(Block(3, false, 0, ""));
  const QFont font = Unsmoothed(W("PaintBox1")->font());
  const QFontMetrics fm(font);
  const int w = fm.horizontalAdvance(QLatin1Char('W'));
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  // A character starts a new row when it would begin past 360 - W - 2.
  std::size_t perRow = 0;
  // Counts the characters that may begin in one row, starting at x = 2. With a width of 8 the
  // limit is 350, the last start is 346, and a row holds 44.
  for (int x = 2; x <= 360 - w - 2; x += fm.horizontalAdvance(QLatin1Char(letters[perRow]))) ++perRow;
  ASSERT_GT(perRow, 10u);
  const std::string row = letters.substr(0, perRow);
  // Repeating exactly one row's worth of letters makes the wrapped rows identical, so they can be
  // compared pixel by pixel. The marker in front takes no room.
  Edit(1)->setText(QString::fromLatin1(("^G^" + row + row + row + row).c_str()));

  const QImage img = Preview(1);
  ExpectRow(img, font, Row(font, 0), 2, {{row, Green}}, White, "row 1");
  ExpectRow(img, font, Row(font, 1), 2, {{row, Green}}, White, "row 2");
  // The second row is the first, exactly one height of "W" lower.
  EXPECT_EQ(img.copy(Row(font, 1)), img.copy(Row(font, 0)));
  // The third row is cut by the box's bottom edge; later rows are not seen.
  EXPECT_GT(CountColour(img, QRect(0, Row(font, 2).top(), 360, 56 - Row(font, 2).top()), Green), 0);
}

// The limit holds for keys, marker buttons and the clipboard, but the effect differs: typing stops
// at the limit, while an insertion that does not fit is refused whole and not shortened.
TEST_F(BlockEditor, TypingAndPastingStopAt250Characters) {
  Open(Block(3, false, 0, ""));
  QTest::keyClicks(Edit(1), QString(251, u'a'));
  EXPECT_EQ(Edit(1)->text().size(), 250);

  // A marker that does not fit is not pasted.
  Edit(1)->setText(QString(248, u'b'));
  Click(Button(2));
  EXPECT_EQ(Edit(1)->text(), QString(248, u'b'));
  Edit(1)->setText(QString(247, u'b'));
  Click(Button(2));
  EXPECT_EQ(Edit(1)->text(), QString(247, u'b') + "^R^");

  // Nor is a longer text from elsewhere.
  QGuiApplication::clipboard()->setText(QString(251, u'c'));
  Edit(2)->setFocus();
  QTest::keyClick(Edit(2), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Text(Edit(2)), "");
}

// A loaded line may be longer than the 250 that can be typed. It must survive opening and OK
// without being cut, so its loaded length becomes the limit for that box.
TEST_F(BlockEditor, LongLoadedTextStaysWholeButCannotGrow) {
  const std::string full(255, 'x');
  Open(Block(3, false, 0, full, std::string(252, 'y')));
  EXPECT_EQ(Text(Edit(1)), full);
  QTest::keyClicks(Edit(1), "z");
  EXPECT_EQ(Text(Edit(1)), full);

  // Shortened, it may grow back to its loaded length but no further, also
  // after an undo has brought back the long text.
  Edit(2)->setFocus();
  Edit(2)->end(false);
  for (int i = 0; i < 3; ++i) QTest::keyClick(Edit(2), Qt::Key_Backspace);
  Edit(2)->undo();
  // Only says that undo brought something back, not how much, so the next check uses the upper
  // bound of 252 and no exact text.
  ASSERT_GT(Edit(2)->text().size(), 249);
  QTest::keyClicks(Edit(2), "12345");
  EXPECT_LE(Edit(2)->text().size(), 252);
  Edit(2)->end(false);
  while (Edit(2)->text().size() > 249) QTest::keyClick(Edit(2), Qt::Key_Backspace);
  // From 249 there is room for three characters up to the loaded 252, so "d" is refused.
  QTest::keyClicks(Edit(2), "abcd");
  EXPECT_EQ(Text(Edit(2)), std::string(249, 'y') + "abc");

  Click(W("OKBtn"));
  EXPECT_EQ(block.Line1, full);
  EXPECT_EQ(block.Line2, std::string(249, 'y') + "abc");
}

TEST_F(BlockEditor, OnlySingleByteCharactersAreEntered) {
  Open(Block(3, false, 0, ""));
  Edit(1)->setFocus();
  // Only a, é and b exist in Latin-1; ā and € have no single byte there and must be ignored, not
  // replaced by another character.
  TypeChars(Edit(1), QString::fromUtf8("a\xC4\x81\xC3\xA9\xE2\x82\xAC" "b"));  // a, ā, é, €, b
  // The literal is split because b is a hex digit: written together, it would be read as part of
  // the \x escape.
  EXPECT_EQ(Text(Edit(1)), "a\xE9" "b");

  // A line break would split the stored line: a text holding one is not pasted.
  QGuiApplication::clipboard()->setText("x\ny");
  QTest::keyClick(Edit(1), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Text(Edit(1)), "a\xE9" "b");

  Click(W("OKBtn"));
  EXPECT_EQ(block.Line1, "a\xE9" "b");
}
