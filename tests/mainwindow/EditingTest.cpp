// Add New, Insert New, Edit Selection (and the double-click), Delete
// Selection, through the real block editor and message box.
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include "MainWindowFixture.h"
#include "ModalAnswer.h"
#include "OrnGlob.h"
#include "Ornblock.h"
#include "RadioGroup.h"

namespace {

void Retype(QWidget* editor, const char* name, const QString& text) {
  auto* edit = editor->findChild<QLineEdit*>(name);
  ASSERT_NE(edit, nullptr) << name;
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, text);
}

// Confirms the block editor with `text` typed as line 1 (and `line2` as line
// 2 when given); the type, centring and pauses as the editor shows them,
// unless `type` names one (1 to 12).
std::function<void(QWidget*)> EditorOk(const QString& text, int type = 0,
                                       const QString& line2 = {}) {
  return [=](QWidget* w) {
    ASSERT_EQ(w, BEDlg);
    if (type > 0) w->findChild<TRadioGroup*>("RadioGroup1")->Button(type - 1)->click();
    Retype(w, "Edit1", text);
    if (!line2.isEmpty()) Retype(w, "Edit2", line2);
    ClickButton(w, "OK");
  };
}

std::function<void(QWidget*)> EditorCancel() {
  return [](QWidget* w) {
    ASSERT_EQ(w, BEDlg);
    ClickButton(w, "Cancel");
  };
}

const std::vector<std::string> ABC = {"Open,Centered,0 Pauses,A", "Wipe,Centered,0 Pauses,B",
                                      "Up,Centered,0 Pauses,C"};

TEST_F(MainWindowTest, AddNewLoopsUntilCancelled) {
  Start();
  int countAtSecond = -1;
  std::string captionAtSecond;
  WithModals([] { Form1->AddNew1->trigger(); },
             {EditorOk("one", 3),
              [&](QWidget* w) {
                // The first block is in the list, and the caption marks it,
                // before the editor opens again.
                countAtSecond = Form1->ListBox1->count();
                captionAtSecond = Caption();
                EditorOk("two")(w);
              },
              EditorOk("three", 8), EditorCancel()});
  EXPECT_EQ(countAtSecond, 1);
  EXPECT_EQ(captionAtSecond, MainCaptionPrefix + std::string("[new file] *"));
  // The type carries over from one block to the next; the texts do not.
  EXPECT_EQ(Form1->Items(),
            (std::vector<std::string>{"Open,NotCentered,0 Pauses,one", "Open,NotCentered,0 Pauses,two",
                                      "Blink,NotCentered,0 Pauses,three"}));
  EXPECT_TRUE(Form1->Modified);
  EXPECT_TRUE(EditBlock->Line1.empty());
}

TEST_F(MainWindowTest, AddNewCancelledAtOnceChangesNothing) {
  Start();
  WithModals([] { Form1->AddNew1->trigger(); }, {EditorCancel()});
  EXPECT_EQ(Form1->ListBox1->count(), 0);
  EXPECT_FALSE(Form1->Modified);
}

TEST_F(MainWindowTest, InsertNewGoesBeforeTheSelectionAndSelectsTheNewBlock) {
  Start();
  AddLines(ABC);
  Form1->SetItemIndex(0);
  WithModals([] { Press(Qt::Key_Insert); }, {EditorOk("first", 4)});
  Form1->SetItemIndex(3);
  WithModals([] { Form1->InsertNew1->trigger(); }, {EditorOk("before last")});
  EXPECT_EQ(Form1->Items(), (std::vector<std::string>{"Wipe,NotCentered,0 Pauses,first", ABC[0],
                                                      ABC[1], "Wipe,NotCentered,0 Pauses,before last",
                                                      ABC[2]}));
  EXPECT_EQ(Form1->ItemIndex(), 3);
  EXPECT_TRUE(Form1->Modified);
}

TEST_F(MainWindowTest, EditSelectionRewritesTheLineOnlyOnOk) {
  Start();
  AddLines({"DoubleOpen,Centered,3 Pauses,up$#$down", "Open,Centered,0 Pauses,keep"});
  Form1->SetItemIndex(0);
  WithModals([] { Form1->EditSelection1->trigger(); }, {EditorCancel()});
  EXPECT_EQ(Form1->Items()[0], "DoubleOpen,Centered,3 Pauses,up$#$down");
  EXPECT_FALSE(Form1->Modified);
  // The cancelled editing still leaves its block's type for the next new one.
  EXPECT_EQ(EditBlock->BlockType, 9);

  WithModals([] { Press(QKeySequence("Ctrl+E")); }, {EditorOk("UP")});
  EXPECT_EQ(Form1->Items()[0], "DoubleOpen,Centered,3 Pauses,UP$#$down");
  EXPECT_EQ(Form1->ItemIndex(), 0);
  EXPECT_TRUE(Form1->Modified);
}

TEST_F(MainWindowTest, DoubleClickEditsTheBlockClicked) {
  Start();
  AddLines(ABC);
  QListWidget* list = Form1->ListBox1;
  const QRect r = list->visualItemRect(list->item(1));
  // A double-click is two clicks: the first selects.
  WithModals(
      [&] {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
      },
      {EditorOk("b", 9, "x")});
  EXPECT_EQ(Form1->Items()[1], "DoubleOpen,Centered,0 Pauses,b$#$x");
  // The edited line gained a line 2: the list measures it again.
  EXPECT_TRUE(WaitUntil([&] { return list->visualItemRect(list->item(1)).height() == 32; }));
  EXPECT_EQ(list->visualItemRect(list->item(2)).top(), r.top() + 32);

  // Only the left button's double-click edits.
  const QPoint on2 = list->visualItemRect(list->item(2)).center();
  WithModals([&] { QTest::mouseDClick(list->viewport(), Qt::RightButton, {}, on2); }, {});
  EXPECT_EQ(Form1->Items()[1], "DoubleOpen,Centered,0 Pauses,b$#$x");
}

TEST_F(MainWindowTest, DeleteAsksAndSelectsTheNextBlock) {
  Start();
  AddLines(ABC);
  Form1->SetItemIndex(1);
  const auto warning = [](const char* button) {
    return [=](QWidget* w) {
      EXPECT_EQ(MessageText(w), "Are you sure you wish to delete the selection?");
      EXPECT_EQ(w->windowTitle(), "Warning");
      ClickButton(w, button);
    };
  };
  WithModals([] { Press(Qt::Key_Delete); }, {warning("Cancel")});
  EXPECT_EQ(Form1->Items(), ABC);
  EXPECT_FALSE(Form1->Modified);

  WithModals([] { Press(Qt::Key_Delete); }, {warning("OK")});
  EXPECT_EQ(Form1->Items(), (std::vector<std::string>{ABC[0], ABC[2]}));
  EXPECT_EQ(Form1->ItemIndex(), 1);
  WithModals([] { Form1->DeleteSelection1->trigger(); }, {warning("OK")});
  EXPECT_EQ(Form1->Items(), std::vector<std::string>{ABC[0]});
  EXPECT_EQ(Form1->ItemIndex(), 0);
  EXPECT_TRUE(Form1->Modified);
}

TEST_F(MainWindowTest, CommandsOnTheSelectionDoNothingWithoutOne) {
  Start();
  AddLines(ABC);
  // A current row, as the list makes one on getting the focus, but nothing
  // selected.
  Form1->ListBox1->setCurrentRow(1, QItemSelectionModel::NoUpdate);
  ASSERT_EQ(Form1->ListBox1->currentRow(), 1);
  WithModals(
      [] {
        Form1->InsertNew1->trigger();
        Form1->EditSelection1->trigger();
        Form1->DeleteSelection1->trigger();
      },
      {});
  EXPECT_EQ(Form1->Items(), ABC);
  EXPECT_FALSE(Form1->Modified);
}

}  // namespace
