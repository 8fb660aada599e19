// The message boxes and the default error handler, answered as a user would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <stdexcept>

#include "Dialogs.h"
#include "ModalAnswer.h"

namespace {

// What one message box showed, copied out while it was open, so that a test can check it after the
// modal call has returned.
struct TSeen {
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString defaultButton;
  QStringList buttons;
};

// Notes what the box shows, then answers it.
std::function<void(QWidget*)> Note(TSeen& seen, std::function<void(QWidget*)> answer) {
  // The handler keeps seen by reference, so the record must outlive it, while answer is copied in.
  // Everything is read before answer runs, because answering ends the box.
  return [&seen, answer](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    // A box without a default button leaves defaultButton empty.
    if (box->defaultButton()) seen.defaultButton = box->defaultButton()->text();
    // Left to right as shown.
    QList<QAbstractButton*> shown = box->buttons();
    // The order of buttons() need not be the order on screen, so the buttons are sorted by the
    // global x of their top left corners.
    std::sort(shown.begin(), shown.end(),
              [](QAbstractButton* a, QAbstractButton* b) { return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x(); });
    for (QAbstractButton* b : shown) seen.buttons << b->text();
    answer(w);
  };
}

std::function<void(QWidget*)> Click(const QString& text) {
  return [text](QWidget* w) { ClickButton(w, text); };
}

// The key goes to the box itself and not to one of its buttons, so the box's own handling of
// Escape and Return decides the result.
std::function<void(QWidget*)> Key(Qt::Key key) {
  return [key](QWidget* w) { QTest::keyClick(w, key); };
}

}  // namespace

TEST(Dialogs, ConfirmYesNoCancel) {
  struct TCase {
    std::function<void(QWidget*)> answer;
    int result;
  };
  // Cancel is reached in three ways: its button, Escape and closing the window. Return names no
  // button and gives mrYes through the default one, "&Yes".
  const TCase cases[] = {{Click("&Yes"), mrYes},
                         {Click("&No"), mrNo},
                         {Click("Cancel"), mrCancel},
                         {Key(Qt::Key_Escape), mrCancel},
                         {Key(Qt::Key_Return), mrYes},
                         {[](QWidget* w) { w->close(); }, mrCancel}};
  for (const TCase& c : cases) {
    // Each case needs a fresh record: Note appends to buttons, so a shared one would hold six
    // names after the second case instead of three.
    TSeen seen;
    int result = -1;
    WithModals([&] { result = ConfirmYesNoCancel("Do you wish to save <x>.omx?"); },
               {Note(seen, c.answer)});
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(seen.title, "Confirm");
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    // The angle brackets must reach the box as they are, neither escaped nor dropped as markup.
    EXPECT_EQ(seen.text, "Do you wish to save <x>.omx?");
    EXPECT_EQ(seen.buttons, (QStringList{"&Yes", "&No", "Cancel"}));
    EXPECT_EQ(seen.defaultButton, "&Yes");
  }
}

TEST(Dialogs, WarningOkCancel) {
  struct TCase {
    std::function<void(QWidget*)> answer;
    int result;
  };
  const TCase cases[] = {{Click("OK"), mrOk},
                         {Click("Cancel"), mrCancel},
                         {Key(Qt::Key_Escape), mrCancel},
                         {Key(Qt::Key_Return), mrOk}};
  for (const TCase& c : cases) {
    TSeen seen;
    int result = -1;
    WithModals([&] { result = WarningOkCancel("Are you sure you wish to delete the selection?"); },
               {Note(seen, c.answer)});
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(seen.title, "Warning");
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(seen.buttons, (QStringList{"OK", "Cancel"}));
    EXPECT_EQ(seen.defaultButton, "OK");
  }
}

TEST(Dialogs, ShowMessageUnderTheApplicationsTitle) {
  TSeen seen;
  WithModals([] { ShowMessage("ERROR Opening Com Port, check correct configuration."); },
             {Note(seen, Click("OK"))});
  EXPECT_EQ(seen.title, QCoreApplication::applicationName());
  EXPECT_EQ(seen.text, "ERROR Opening Com Port, check correct configuration.");
  EXPECT_EQ(seen.buttons, QStringList{"OK"});
}

TEST(Dialogs, ErrorBoxTextAddsAMissingFullStop) {
  EXPECT_EQ(ErrorBoxText("Cannot open file /tmp/a.omx"), "Cannot open file /tmp/a.omx.");
  EXPECT_EQ(ErrorBoxText("Stream write error."), "Stream write error.");
  // An empty text stays empty and does not become a lone full stop.
  EXPECT_EQ(ErrorBoxText(""), "");
  // The byte 0xE9 must come through unchanged, with the full stop added after it.
  EXPECT_EQ(ErrorBoxText("Latin-1 \xe9"), "Latin-1 \xe9.");
}

TEST(Dialogs, GuardedShowsAnyErrorInTheDefaultBoxAndLetsNothingThrough) {
  TSeen seen;
  bool after = false;
  WithModals(
      [&] {
        Guarded([] { throw std::runtime_error("Unable to write to /x/ORNAVEL.INI"); });
        // Reached only if Guarded returns normally once the box is answered; an exception passing
        // through would skip it.
        after = true;
      },
      {Note(seen, Key(Qt::Key_Escape))});
  EXPECT_TRUE(after);
  EXPECT_EQ(seen.title, QCoreApplication::applicationName());
  EXPECT_EQ(seen.icon, QMessageBox::Critical);
  EXPECT_EQ(seen.text, "Unable to write to /x/ORNAVEL.INI.");

  // Not even something that is no std::exception gets through.
  TSeen other;
  WithModals([] { Guarded([] { throw 42; }); }, {Note(other, Click("OK"))});
  EXPECT_EQ(other.icon, QMessageBox::Critical);
  // An int carries no message, so the test asks only for some text, not for its wording.
  EXPECT_FALSE(other.text.isEmpty());

  // No error, no box.
  int ran = 0;
  WithModals([&] { Guarded([&] { ++ran; }); }, {});
  // The callable must run exactly once, also when nothing is thrown.
  EXPECT_EQ(ran, 1);
}

TEST(Dialogs, ModalDialogResults) {
  struct TCase {
    std::function<void(QWidget*)> answer;
    int result;
  };
  // QDialog turns both Escape and a close into reject(), so the last three cases share mrCancel
  // and only accept() gives mrOk.
  const TCase cases[] = {{[](QWidget* w) { static_cast<QDialog*>(w)->accept(); }, mrOk},
                         {[](QWidget* w) { static_cast<QDialog*>(w)->reject(); }, mrCancel},
                         {Key(Qt::Key_Escape), mrCancel},
                         {[](QWidget* w) { w->close(); }, mrCancel}};
  for (const TCase& c : cases) {
    TModalDialog d;
    int result = -1;
    WithModals([&] { result = d.exec(); }, {c.answer});
    EXPECT_EQ(result, c.result);
  }
}
