// "Scheduling Messages" with schedule files in a temporary folder.
#include <QFileDialog>
#include <QIcon>
#include <QStyle>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "DialogRun.h"
#include "FileIO.h"
#include "ModalAnswer.h"
#include "Schdlg.h"
#include "Schedule.h"
#include "SpinEdit.h"
#include "TempDir.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::string Repeat(const std::string& line, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += line;
  return s;
}

// The slots are a global that the dialog edits, so they are reset before and after each test. The
// dialog lives for the whole test, which lets a second Open show what an earlier one left behind.
class Scheduler : public ::testing::Test {
 protected:
  void SetUp() override { ScheduleSlots = {}; }
  void TearDown() override { ScheduleSlots = {}; }

  // Opens the scheduler and chooses `path` in its file dialog (empty: the
  // choice is cancelled), confirming the question for a file that does not
  // exist. The texts of the boxes that follow are collected in `boxes`
  // (one OK each) when `expectBoxes` says how many. Then `work` runs with
  // the scheduler up; it must end the dialog.
  int Open(const std::string& path, const std::function<void()>& work, int expectBoxes = 0) {
    // Set up before exec(), because the scheduler asks for its file from inside its own modal
    // loop. The scheduler is the exception, so the first other modal window, the file dialog, gets
    // this action.
    WhenModal(
        [this, path, work, expectBoxes](QWidget* fd) {
          fileDialogStart = qobject_cast<QFileDialog*>(fd)
                                ? qobject_cast<QFileDialog*>(fd)->selectedFiles().value(0)
                                : QString();
          fileDialogTitle = fd->windowTitle();
          // The question comes up while the name is being taken, so its answer has to be waiting
          // first. The test is on the path as given: "week" is not there, so "Yes" is prepared
          // although the file will be week.sct.
          if (!path.empty() && !FileExists(path)) AnswerBox("Yes", nullptr, fd);
          AnswerFileDialog(fd, Q(path));
          // A cancelled choice also closes the scheduler, so waiting for it to become active would
          // fail. `work` does not run, and `lines` and `boxes` keep their earlier contents.
          if (path.empty()) return;
          boxes.clear();
          // Prepared after the name is given, so these answers are meant for the boxes the
          // scheduler shows while reading the file.
          for (int i = 0; i < expectBoxes; ++i)
            WhenModal(
                [this](QWidget* box) {
                  boxes << MessageText(box);
                  ClickButton(box, "OK");
                },
                &dlg);
          // The scheduler is the active window again once the file dialog and the boxes have
          // closed. The list is copied before `work` runs, so `lines` shows the result of reading
          // and none of the edits.
          WhenActive(&dlg, [this, work]() {
            lines.clear();
            for (int i = 0; i < dlg.ListBox1->count(); ++i) lines << dlg.ListBox1->item(i)->text();
            work();
          });
        },
        &dlg);
    return dlg.exec();
  }
  void Select(int row) { dlg.ListBox1->setCurrentRow(row); }
  // Same field order as a line of the file. SpinEdit7, the address to send to, is not part of a
  // slot and is left alone.
  void SetSpins(int month, int day, int year, int hour, int minute, int msg) {
    dlg.SpinEdit1->SetValue(month);
    dlg.SpinEdit2->SetValue(day);
    dlg.SpinEdit3->SetValue(year);
    dlg.SpinEdit4->SetValue(hour);
    dlg.SpinEdit5->SetValue(minute);
    dlg.SpinEdit6->SetValue(msg);
  }
  std::vector<int> Spins() {
    return {dlg.SpinEdit1->Value(), dlg.SpinEdit2->Value(), dlg.SpinEdit3->Value(),
            dlg.SpinEdit4->Value(), dlg.SpinEdit5->Value(), dlg.SpinEdit6->Value()};
  }
  // "Done" is the dialog's cancel button: the result is mrCancel although the schedule is saved.
  void Done() { dlg.CancelBtn->click(); }
  void SendAllNow() { dlg.Button1->click(); }

  TTempDir dir;
  TSchedulerDlg dlg;
  QStringList lines;  // the list as the opening left it
  QStringList boxes;
  QString fileDialogStart, fileDialogTitle;
};

// The 99 in the month and hour fields marks an empty slot. A 99 in the month alone means every
// day.
const std::string EmptyLine = "99 0 0 99 0 0\r\n";

QString NothingLine(int k) { return QString("%1 - Nothing in Slot").arg(k, 2, 10, QChar('0')); }

}  // namespace

TEST_F(Scheduler, FirstOpeningOfANewFileListsEmptySlotsAndDoneCreatesIt) {
  EXPECT_EQ(dlg.windowTitle(), "Scheduling Messages");
  // Typed without an extension; the check on week.sct shows that one was added.
  EXPECT_EQ(Open(dir.File("week"), [this]() { Done(); }), mrCancel);
  EXPECT_EQ(fileDialogTitle, "Open/Create Scheduling File");
  ASSERT_EQ(lines.size(), 32);
  for (int k = 0; k < 32; ++k) EXPECT_EQ(lines[k], NothingLine(k));
  EXPECT_TRUE(dlg.FileChosen);
  EXPECT_EQ(TTempDir::Read(dir.File("week.sct")), Repeat(EmptyLine, 32))
      << "the default extension is added";
}

TEST_F(Scheduler, ChangeAndDeleteShowTheSlotLinesAndSaveTheFields) {
  const std::string path = dir.File("slots.sct");
  QString dated, everyDay, wide, afterDelete, afterSecondChange;
  bool selectedAfterChange = true;
  std::vector<int> spinsAfterEmptySelect, spinsAfterDatedSelect;
  Open(path, [&]() {
    Select(3);
    SetSpins(12, 25, 97, 8, 30, 5);
    // Button2 is "Change": it stores the boxes in the selected slot and then clears the selection.
    dlg.Button2->click();
    dated = dlg.ListBox1->item(3)->text();
    selectedAfterChange = !dlg.ListBox1->selectedItems().isEmpty();
    // No line is selected now: a second Change does nothing.
    SetSpins(1, 1, 1, 1, 1, 1);
    dlg.Button2->click();
    afterSecondChange = dlg.ListBox1->item(3)->text();

    Select(12);
    // Month 99 with a real hour makes an everyday slot. The list leaves out its date, but the day
    // 1 and year 97 are still written to the file.
    SetSpins(99, 1, 97, 17, 5, 12);
    dlg.Button2->click();
    everyDay = dlg.ListBox1->item(12)->text();

    Select(31);
    SetSpins(7, 1, 1, 23, 59, 255);
    dlg.Button2->click();
    wide = dlg.ListBox1->item(31)->text();

    // An empty slot leaves the boxes alone; a set one fills them.
    SetSpins(2, 3, 4, 5, 6, 7);
    Select(0);
    spinsAfterEmptySelect = Spins();
    Select(3);
    spinsAfterDatedSelect = Spins();

    Select(3);
    // Button3 is "Delete".
    dlg.Button3->click();
    afterDelete = dlg.ListBox1->item(3)->text();
    Done();
  });
  EXPECT_EQ(dated, "03 - Date: 12/25/97, Time: 08:30, Msg#: 05");
  EXPECT_FALSE(selectedAfterChange);
  EXPECT_EQ(afterSecondChange, dated);
  EXPECT_EQ(everyDay, "12 - Everyday, Time: 17:05, Msg#:12");
  EXPECT_EQ(wide, "31 - Date: 07/01/01, Time: 23:59, Msg#: 255");
  EXPECT_EQ(spinsAfterEmptySelect, (std::vector<int>{2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(spinsAfterDatedSelect, (std::vector<int>{12, 25, 97, 8, 30, 5}));
  EXPECT_EQ(afterDelete, NothingLine(3));

  // Delete sets just the month and hour to 99, so slot 3 keeps day 25, year 97, minute 30 and
  // message 5 in the file. The lines add up to 32: 3 empty, slot 3, 8 empty, slot 12, 18 empty,
  // slot 31.
  std::string want = Repeat(EmptyLine, 3) + "99 25 97 99 30 5\r\n" + Repeat(EmptyLine, 8) +
                     "99 1 97 17 5 12\r\n" + Repeat(EmptyLine, 18) + "7 1 1 23 59 255\r\n";
  EXPECT_EQ(TTempDir::Read(path), want);
}

TEST_F(Scheduler, ClickingTheSelectedLineAgainReloadsTheBoxes) {
  std::vector<int> afterFirstClick, afterSecondClick;
  Open(dir.File("again.sct"), [&]() {
    // Written straight into the global, behind the dialog's back, so the list has to be refreshed
    // before its line is clicked.
    ScheduleSlots[2] = {1, 2, 3, 4, 5, 6};
    dlg.RefreshList();
    const QPoint line = dlg.ListBox1->visualItemRect(dlg.ListBox1->item(2)).center();
    // Clicks go to the viewport, the child widget that receives a list's mouse events.
    QTest::mouseClick(dlg.ListBox1->viewport(), Qt::LeftButton, {}, line);
    afterFirstClick = Spins();
    SetSpins(50, 20, 10, 9, 8, 7);
    // The current row stays the same on this click, so a handler for row changes alone would not
    // refill the boxes.
    QTest::mouseClick(dlg.ListBox1->viewport(), Qt::LeftButton, {}, line);
    afterSecondClick = Spins();
    dlg.close();
  });
  EXPECT_EQ(afterFirstClick, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(afterSecondClick, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(Scheduler, ReadsTheFileAsAStreamOfNumbers) {
  // What a slot shows when the numbers run out: missing fields read as 0, and a month of 0 is not
  // the 99 of an empty slot, so it is listed as a date.
  const QString zeros = "%1 - Date: 00/00/00, Time: 00:00, Msg#: 00";
  struct TCase {
    const char* name;
    std::string file;
    std::vector<std::pair<int, QString>> want;  // slot, line (%1: slot number)
  };
  // Line ends do not bound a slot. In "short and long lines", slot 0 takes 1 2 3 from the first
  // line and 4 5 6 from the second; the left-over 7 is skipped with the rest of its line, and slot
  // 1 starts after it. A lone \n or \r ends a line too. A -1 comes out as 65535, the unsigned
  // 16-bit value, and the byte 0x1A ends the reading, so the twos after it never reach slot 1.
  const TCase cases[] = {
      {"empty file", "", {{0, zeros}, {31, zeros}}},
      {"ten lines", Repeat("12 25 97 8 30 5\r\n", 10),
       {{9, "%1 - Date: 12/25/97, Time: 08:30, Msg#: 05"}, {10, zeros}, {31, zeros}}},
      {"short and long lines", "1 2 3\r\n4 5 6 7\n99 0 0 99 0 0\r99 1 97 17 5 12\r\n",
       {{0, "%1 - Date: 01/02/03, Time: 04:05, Msg#: 06"},
        {1, "%1 - Nothing in Slot"},
        {2, "%1 - Everyday, Time: 17:05, Msg#:12"},
        {3, zeros}}},
      {"minus one", "-1 1 1 1 1 -1\r\n",
       {{0, "%1 - Date: 65535/01/01, Time: 01:01, Msg#: 65535"}}},
      {"end-of-file byte", "1 1 1 1 1 1\r\n\x1a" "2 2 2 2 2 2\r\n", {{1, zeros}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("read.sct");
    // "Done" saved over this file in the previous case, so it is written anew each time.
    TTempDir::Write(path, c.file);
    Open(path, [this]() { Done(); });
    ASSERT_EQ(lines.size(), 32);
    for (const auto& [k, line] : c.want)
      EXPECT_EQ(lines[k], line.arg(k, 2, 10, QChar('0')));
  }
}

// A file that cannot be read is reported, shows what was read, and is never
// written over, and the user is told so when closing; "Send All Now!" still
// sends what the list shows.
TEST_F(Scheduler, AFailedReadShowsTheSlotsReadAndLeavesTheFileAlone) {
  const std::string path = dir.File("bad.sct");
  // Reading fails at "12a" in the fifth line. Slots 0 to 3 are kept, the half-read slot 4 is not,
  // and the 27 good lines after it are never reached.
  const std::string content =
      Repeat("1 2 3 4 5 6\r\n", 4) + "7 8 12a 9 9 9\r\n" + Repeat("1 1 1 1 1 1\r\n", 27);
  TTempDir::Write(path, content);
  // The second round opens the same file with the same dialog, so it also shows that the first
  // round left the file unchanged.
  for (bool send : {false, true}) {
    SCOPED_TRACE(send ? "Send All Now!" : "Done");
    QString notSaved;
    bool openWhenTold = false;
    const int result = Open(
        path,
        [&]() {
          // Set up only now, after the box about the failed read has used its own answer, so this
          // one is left for the message on closing.
          WhenModal(
              [&](QWidget* box) {
                notSaved = MessageText(box);
                openWhenTold = dlg.isVisible();
                ClickButton(box, "OK");
              },
              &dlg);
          // An edit made after the failed read is what would be lost.
          Select(0);
          SetSpins(5, 5, 5, 5, 5, 5);
          // `lines` was copied before this change, so the edit shows up in the frame and not in
          // the list checked below.
          dlg.Button2->click();
          send ? SendAllNow() : Done();
        },
        1);
    EXPECT_EQ(result, send ? mrOk : mrCancel);
    EXPECT_EQ(boxes, QStringList{"Invalid numeric input."});
    EXPECT_EQ(notSaved,
              "The schedule file " + Q(path) + " was not saved, because it could not be read.");
    EXPECT_TRUE(openWhenTold) << "told before the dialog closes";
    ASSERT_EQ(lines.size(), 32);
    EXPECT_EQ(lines[3], "03 - Date: 01/02/03, Time: 04:05, Msg#: 06");
    for (int k = 4; k < 32; ++k) EXPECT_EQ(lines[k], NothingLine(k));
    EXPECT_TRUE(dlg.FileChosen);
    EXPECT_EQ(TTempDir::Read(path), content);
    if (send) {
      const std::string frame = dlg.SendBuffer.Bytes();
      // The frame carries the edited slot 0, slot 3 as read, and slot 4 as empty, with each number
      // padded to two digits.
      EXPECT_NE(frame.find("\x1bM00 05 05 05 05 05 05"), std::string::npos);
      EXPECT_NE(frame.find("\x1bM03 01 02 03 04 05 06\x1bM04 99"), std::string::npos);
    }
  }
}

TEST_F(Scheduler, EscapeSavesTheCloseButtonDoesNot) {
  const std::string closed = dir.File("closed.sct"), escaped = dir.File("escaped.sct");
  // Both ways of closing give mrCancel, so the file is the one thing that tells them apart.
  EXPECT_EQ(Open(closed, [this]() { dlg.close(); }), mrCancel);
  EXPECT_FALSE(FileExists(closed));
  EXPECT_EQ(Open(escaped,
                 [this]() {
                   dlg.ListBox1->setFocus();
                   // Sent to the list, so the key has to pass from the focused child up to the
                   // dialog.
                   QTest::keyClick(dlg.ListBox1, Qt::Key_Escape);
                 }),
            mrCancel);
  EXPECT_EQ(TTempDir::Read(escaped), Repeat(EmptyLine, 32));
}

TEST_F(Scheduler, ACancelledFileChoiceEndsTheDialogAndTouchesNothing) {
  const std::string path = dir.File("kept.sct");
  // Leaves a saved file and a last used name for the cancelled opening to be compared with.
  Open(path, [this]() {
    Select(0);
    SetSpins(1, 2, 3, 4, 5, 6);
    dlg.Button2->click();
    Done();
  });
  const std::string saved = TTempDir::Read(path);
  // With an empty path Open cancels the file choice, so this `work` is never called.
  EXPECT_EQ(Open("", [this]() { Done(); }), mrCancel);
  EXPECT_FALSE(dlg.FileChosen);
  EXPECT_EQ(fileDialogStart, Q(path)) << "the file dialog starts at the last name";
  EXPECT_EQ(TTempDir::Read(path), saved);
  EXPECT_EQ(dlg.SendBuffer.Length(), 0) << "nothing was built to send";
}

TEST_F(Scheduler, ASecondOpeningStartsEmptyButKeepsTheOtherFieldsAndTheBoxes) {
  Open(dir.File("first.sct"), [this]() {
    Select(3);
    SetSpins(12, 25, 97, 8, 30, 5);
    dlg.Button2->click();
    dlg.SpinEdit7->SetValue(42);
    Done();
  });
  const std::string second = dir.File("second.sct");
  std::vector<int> spins;
  int address = -1;
  Open(second, [&]() {
    spins = Spins();
    address = dlg.SpinEdit7->Value();
    Done();
  });
  for (int k = 0; k < 32; ++k) EXPECT_EQ(lines[k], NothingLine(k));
  EXPECT_EQ(spins, (std::vector<int>{12, 25, 97, 8, 30, 5}));
  EXPECT_EQ(address, 42);
  // A new file marks each slot empty by its month and hour and leaves the other four fields, so
  // slot 3 still writes day 25, year 97, minute 30 and message 5 from the first file.
  EXPECT_EQ(TTempDir::Read(second),
            Repeat(EmptyLine, 3) + "99 25 97 99 30 5\r\n" + Repeat(EmptyLine, 28));
}

TEST_F(Scheduler, SendAllNowBuildsTheFrameSavesAndEndsWithOk) {
  // The expected frame, byte by byte: 2 lead bytes and 3 address digits make 5, each of the 32
  // slots takes 4 + 18 = 22, which is 704 in all, and the closing byte brings it to 710.
  std::string empty710 = "\x04\x07" "000";
  for (int k = 0; k < 32; ++k)
    empty710 += "\x1bM" + QString("%1").arg(k, 2, 10, QChar('0')).toStdString() +
                " 99 00 00 99 00 00";
  empty710 += "\x12";
  ASSERT_EQ(empty710.size(), 710u);

  const std::string path = dir.File("send.sct");
  EXPECT_EQ(Open(path, [this]() { SendAllNow(); }), mrOk);
  EXPECT_EQ(dlg.SendBuffer.Bytes(), empty710);
  EXPECT_EQ(TTempDir::Read(path), Repeat(EmptyLine, 32));

  struct TCase {
    const char* typed;
    const char* field;
  };
  for (const TCase& c : {TCase{"7", "007"}, TCase{"255", "255"}, TCase{"300", "255"},
                         TCase{"x", "000"}, TCase{"", "000"}}) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(Open(path,
                   [&]() {
                     // Puts the text straight into the edit box, as if still being typed, so
                     // sending has to read and correct it itself: 300 becomes 255, and "x" or
                     // nothing becomes 0.
                     TextBox(dlg.SpinEdit7)->setText(c.typed);
                     SendAllNow();
                   }),
              mrOk);
    // Skips the 2 lead bytes. The address takes three digits whatever was typed, so the length
    // stays at 710.
    EXPECT_EQ(dlg.SendBuffer.Bytes().substr(2, 3), c.field);
    EXPECT_EQ(dlg.SendBuffer.Length(), 710);
  }
}

TEST_F(Scheduler, SendAllNowThatCannotSaveIsShownAndStaysOpen) {
  struct TCase {
    const char* name;
    bool needsNonRoot;
    // Called while the scheduler is up, after the file has been read, so that only the save fails.
    std::function<void(const std::string& folder, const std::string& file)> breakIt;
  };
  const TCase cases[] = {
      {"read-only file", true,
       [](const std::string&, const std::string& file) {
         std::filesystem::permissions(file, std::filesystem::perms::owner_read);
       }},
      {"folder gone", false,
       [](const std::string& folder, const std::string&) { std::filesystem::remove_all(folder); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsNonRoot && geteuid() == 0) {
      // Permission bits do not stop root; the other case covers the path.
      std::cout << "[ SKIPPED  ] " << c.name << ": running as root\n";
      continue;
    }
    const std::string folder = dir.File(c.name);
    std::filesystem::create_directory(folder);
    const std::string file = folder + "/s.sct";
    TTempDir::Write(file, Repeat(EmptyLine, 32));
    bool stayedOpen = false;
    QString sendError, doneError;
    const int result = Open(file, [&]() {
      c.breakIt(folder, file);
      // The click shows its error box and returns only after that has been answered, so the answer
      // is prepared first and the dialog's state can be read right after the click.
      AnswerBox("OK", &sendError, &dlg);
      SendAllNow();
      stayedOpen = dlg.isVisible();
      // "Done" tries to save again and fails again, so it needs an answer of its own.
      AnswerBox("OK", &doneError, &dlg);
      Done();
    });
    EXPECT_EQ(result, mrCancel) << "only a saved \"Send All Now!\" ends with OK";
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(sendError, "File access denied.");
    EXPECT_EQ(doneError, "File access denied.") << "\"Done\" closes all the same";
    EXPECT_EQ(dlg.SendBuffer.Length(), 710) << "the frame was built before the save";
  }
}

// No button is the default: Enter presses a focused button, as Space does, and
// nothing when the focus is elsewhere.
TEST_F(Scheduler, EnterPressesOnlyTheFocusedButton) {
  QWidget* focusAtOpening = nullptr;
  Open(dir.File("focus.sct"), [&]() {
    focusAtOpening = dlg.focusWidget();
    Done();
  });
  EXPECT_EQ(focusAtOpening, dlg.CancelBtn) << "\"Done\" has the focus when the dialog opens";

  struct TCase {
    const char* name;
    std::function<QWidget*()> focus;
    // Both the main Enter key (Key_Return) and the one on the keypad (Key_Enter) are covered.
    Qt::Key key;
    int result;  // mrNone: Enter left the dialog open
    // nullptr where the key ends the dialog, as the line is not compared then.
    const char* slot0;  // slot 0's list line after the key
  };
  const TCase cases[] = {
      {"Done", [this] { return dlg.CancelBtn; }, Qt::Key_Return, mrCancel, nullptr},
      {"Send All Now!", [this] { return dlg.Button1; }, Qt::Key_Enter, mrOk, nullptr},
      {"Change", [this] { return dlg.Button2; }, Qt::Key_Return, mrNone,
       "00 - Date: 03/04/05, Time: 06:07, Msg#: 08"},
      {"list", [this] { return dlg.ListBox1; }, Qt::Key_Return, mrNone, "00 - Nothing in Slot"},
      {"spin edit", [this] { return dlg.SpinEdit1; }, Qt::Key_Enter, mrNone,
       "00 - Nothing in Slot"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A file of its own for each case, so that one saved earlier cannot spoil the check that
    // nothing was saved.
    const std::string path = dir.File(std::string("enter ") + c.name + ".sct");
    bool stayedOpen = false;
    QString slot0;
    const int result = Open(path, [&]() {
      Select(0);
      // With a row selected and the boxes filled, a press of "Change" by mistake would alter slot
      // 0's line and be noticed.
      SetSpins(3, 4, 5, 6, 7, 8);
      QWidget* target = c.focus();
      target->setFocus();
      QTest::keyClick(target, c.key);
      stayedOpen = dlg.isVisible();
      slot0 = dlg.ListBox1->item(0)->text();
      // Closing this way does not save, so a file found afterwards could only come from the key.
      if (stayedOpen) dlg.close();
    });
    EXPECT_EQ(stayedOpen, c.result == mrNone);
    if (c.result != mrNone) {
      EXPECT_EQ(result, c.result);
      // The values in the boxes were never stored with "Change", so all 32 lines are still empty.
      EXPECT_EQ(TTempDir::Read(path), Repeat(EmptyLine, 32)) << "saved as the button does";
    } else {
      EXPECT_EQ(slot0, c.slot0);
      EXPECT_FALSE(FileExists(path)) << "nothing saved";
    }
  }
}
