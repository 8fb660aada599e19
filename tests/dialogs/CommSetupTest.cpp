// "Communications Setup" against a settings file in a temporary folder.
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

#include "DialogRun.h"
#include "ModalAnswer.h"
#include "OrnGlob.h"
#include "Orncomm.h"
#include "RadioGroup.h"
#include "TempDir.h"

namespace {

// Points the global CommSettings at settings of its own, kept in a temporary folder. The dialog is
// a member, so it is built before SetUp sets that pointer, and one test can open it several times.
class CommSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.SettingsFile = dir.File("ORNAVEL.INI");
    CommSettings = &settings;
  }
  // The settings die with the fixture, so the global must not go on pointing at them.
  void TearDown() override { CommSettings = nullptr; }

  // With empty text no file is written, and LoadSettings falls back to its defaults.
  void Load(const std::string& iniLines) {
    if (!iniLines.empty()) TTempDir::Write(settings.SettingsFile, "[Comm]\r\n" + iniLines);
    settings.LoadSettings();
  }
  // Opens the dialog, runs `inside` while it is up, then presses `button`.
  int Run(const std::function<void()>& inside, const QString& button) {
    // Set up before exec(), which does not return until the dialog closes. `inside` can be held by
    // reference because it outlives that call.
    WhenModal([&, button](QWidget* w) {
      inside();
      ClickButton(w, button);
    });
    return dlg.exec();
  }
  // Reads the file into a second object, so a check sees what was saved and not what is still in
  // memory.
  TBComm Reloaded() const {
    TBComm c;
    c.SettingsFile = settings.SettingsFile;
    c.LoadSettings();
    return c;
  }

  TTempDir dir;
  TBComm settings;
  TComSetupDlg dlg;
};

const std::string Ip20 = "10.200.300.400.50060";  // 20 characters

}  // namespace

TEST_F(CommSetup, OpensWithTheStoredSettingsAndOkStoresWhatItShows) {
  struct TCase {
    const char* name;
    std::string ini;  // empty: no settings file
    int loadedBaud;
    int portIndex, baudIndex;
    std::string shown;
    int port, baud;  // stored by OK
  };
  const std::string longIp = Ip20 + "12345";
  // A button's index is the port less one: port 6 is held to 5 and shows index 4, while port 0 or
  // below selects no button (-1) and is stored as 0. A rate without a button, such as 115200,
  // selects index 0, so OK stores 300. The 25-character address is cut to its first 20.
  const TCase cases[] = {
      {"no file", "", 1200, 1, 2, DefaultSignAddress, 2, 1200},
      {"port 0", "Port=0\r\nBaud=9600\r\nIP=10.0.0.1\r\n", 9600, -1, 5, "10.0.0.1", 0, 9600},
      {"port below 0", "Port=-3\r\n", 1200, -1, 2, DefaultSignAddress, 0, 1200},
      {"port above 5", "Port=6\r\n", 1200, 4, 2, DefaultSignAddress, 5, 1200},
      {"unknown rate", "Port=3\r\nBaud=115200\r\n", 115200, 2, 0, DefaultSignAddress, 3, 300},
      {"long address", "IP=" + longIp + "\r\n", 1200, 1, 2, Ip20, 2, 1200},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Load writes nothing for an empty text, so the file of an earlier case has to go first.
    std::remove(settings.SettingsFile.c_str());
    Load(c.ini);
    EXPECT_EQ(settings.Baud, c.loadedBaud) << "held as read until the dialog is confirmed";
    // -2 is no index the group gives, as -1 means no button, so a callback that never ran is
    // noticed.
    int portIndex = -2, baudIndex = -2;
    QString shown;
    QWidget* focus = nullptr;
    EXPECT_EQ(Run(
                  [&]() {
                    portIndex = dlg.RadioGroup1->ItemIndex();
                    baudIndex = dlg.RadioGroup2->ItemIndex();
                    shown = dlg.Edit1->text();
                    focus = dlg.focusWidget();
                  },
                  "OK"),
              mrOk);
    EXPECT_EQ(portIndex, c.portIndex);
    EXPECT_EQ(baudIndex, c.baudIndex);
    EXPECT_EQ(shown.toStdString(), c.shown);
    EXPECT_EQ(focus, dlg.OKBtn);
    EXPECT_EQ(settings.Port, c.port);
    EXPECT_EQ(settings.Baud, c.baud);
    EXPECT_EQ(settings.IP, c.shown);
    const TBComm saved = Reloaded();
    EXPECT_EQ(saved.Port, c.port);
    EXPECT_EQ(saved.Baud, c.baud);
    EXPECT_EQ(saved.IP, c.shown);
    const std::string written = TTempDir::Read(settings.SettingsFile);
    // The line end is part of the search, so that a longer number starting with the same digit
    // does not match.
    EXPECT_NE(written.find("Port=" + std::to_string(c.port) + "\r\n"), std::string::npos)
        << written;
  }
}

TEST_F(CommSetup, CancelEscapeAndCloseChangeNothing) {
  Load("Port=2\r\nBaud=1200\r\nIP=10.1.1.1\r\n");
  const std::string before = TTempDir::Read(settings.SettingsFile);
  const std::function<void(QWidget*)> ends[] = {
      [](QWidget* w) { ClickButton(w, "Cancel"); },
      [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); },
      [](QWidget* w) { w->close(); },
  };
  for (const auto& end : ends) {
    int portIndex = -2, baudIndex = -2;
    QString shown;
    WhenModal([&](QWidget* w) {
      // What the last cancelled opening left is not shown again.
      portIndex = dlg.RadioGroup1->ItemIndex();
      baudIndex = dlg.RadioGroup2->ItemIndex();
      shown = dlg.Edit1->text();
      dlg.RadioGroup1->Button(4)->click();
      dlg.RadioGroup2->Button(6)->click();
      dlg.Edit1->setText("10.9.9.9");
      end(w);
    });
    EXPECT_EQ(dlg.exec(), mrCancel);
    EXPECT_EQ(portIndex, 1);
    EXPECT_EQ(baudIndex, 2);
    EXPECT_EQ(shown, "10.1.1.1");
    EXPECT_EQ(settings.Port, 2);
    EXPECT_EQ(settings.Baud, 1200);
    EXPECT_EQ(settings.IP, "10.1.1.1");
    EXPECT_EQ(TTempDir::Read(settings.SettingsFile), before);
  }
}

TEST_F(CommSetup, AddressBoxTakesAtMost19TypedSingleByteCharacters) {
  Load("IP=" + Ip20 + "\r\n");
  QString typed, pasted, foreign, loadedAfterTyping, afterBackspace, replaced;
  Run(
      [&]() {
        QLineEdit* e = dlg.Edit1;
        e->setFocus();
        // A loaded 20-character address is kept whole, but cannot grow.
        e->end(false);
        // The limit of 19 holds for typing: at 20 characters the 9 is refused, Backspace leaves
        // 19, and the two 7s are refused as well.
        QTest::keyClicks(e, "9");
        loadedAfterTyping = e->text();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, "77");
        afterBackspace = e->text();
        // Selected text is replaced by what is typed, so the new length is 1 and the key is
        // accepted.
        e->selectAll();
        QTest::keyClicks(e, "1");
        replaced = e->text();

        e->clear();
        QTest::keyClicks(e, "1234567890123456789012345");
        typed = e->text();
        e->clear();
        e->insert("abc");
        // 3 characters are there, so the first 16 of these 20 fit and the rest is cut.
        e->insert("12345678901234567890");  // as a paste does
        pasted = e->text();
        e->clear();
        // The euro sign has no single-byte form here and is dropped, while the e with acute stays
        // and is stored as 0xE9.
        e->insert(QString::fromUtf8("a\u20acb\u00e9"));
        foreign = e->text();
      },
      "OK");
  EXPECT_EQ(loadedAfterTyping.toStdString(), Ip20);
  EXPECT_EQ(afterBackspace.toStdString(), Ip20.substr(0, 19));
  EXPECT_EQ(replaced, "1");
  EXPECT_EQ(typed, "1234567890123456789");
  EXPECT_EQ(pasted, "abc1234567890123456");
  EXPECT_EQ(foreign, QString::fromUtf8("ab\u00e9"));
  EXPECT_EQ(settings.IP, "ab\xe9") << "stored as single bytes";
}

// A pasted or typed text holding a line break or NUL is refused whole: it
// would add lines (even a whole section) to the settings file.
TEST_F(CommSetup, AddressBoxRefusesLineBreaksAndNul) {
  Load("IP=10.1.1.1\r\n");
  // The NUL is added as a QChar because a plain literal would end at it.
  const QString refused[] = {"10.0.0.5\n", "10.0.0.5\r\n", "1\n[Ports]\nCOM2=/a",
                             "1\r[Ports]", QString("10.0.0.5") + QChar(0), "\n"};
  std::vector<QString> afterPaste, afterInsert;
  QString pasted;
  Run(
      [&]() {
        QLineEdit* e = dlg.Edit1;
        e->setFocus();
        for (const QString& text : refused) {
          // Starts each round from the same address, then tries both ways in: the clipboard
          // through Ctrl+V, and a direct insert.
          e->setText("10.1.1.1");
          QGuiApplication::clipboard()->setText(text);
          QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
          afterPaste.push_back(e->text());
          e->insert(text);
          afterInsert.push_back(e->text());
        }
        // A clean paste still goes in.
        e->clear();
        QGuiApplication::clipboard()->setText("10.0.0.5");
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        pasted = e->text();
      },
      "OK");
  for (std::size_t i = 0; i < std::size(refused); ++i) {
    EXPECT_EQ(afterPaste[i].toStdString(), "10.1.1.1") << i;
    EXPECT_EQ(afterInsert[i].toStdString(), "10.1.1.1") << i;
  }
  EXPECT_EQ(pasted, "10.0.0.5");
  // The file held just the address, so OK adds the port and rate lines with the defaults 2 and
  // 1200.
  EXPECT_EQ(TTempDir::Read(settings.SettingsFile), "[Comm]\r\nIP=10.0.0.5\r\nPort=2\r\nBaud=1200\r\n");
}

TEST_F(CommSetup, FailedSaveIsShownAndTheDialogStillEndsWithOk) {
  // A file where the settings folder should be: nothing can be written there.
  TTempDir::Write(dir.File("not-a-folder"), "");
  // The path runs through a plain file, so creating the settings file fails even for root.
  settings.SettingsFile = dir.File("not-a-folder/ORNAVEL.INI");
  settings.LoadSettings();
  QString message;
  // Leaves out the dialog itself, so this answer waits for the error box while the one set up in
  // Run works the dialog.
  AnswerBox("OK", &message, &dlg);
  EXPECT_EQ(Run([&]() { dlg.RadioGroup1->Button(3)->click(); }, "OK"), mrOk);
  EXPECT_EQ(message.toStdString(), "Unable to write to " + settings.SettingsFile + ".");
  EXPECT_EQ(settings.Port, 4) << "the chosen settings hold for the run";
}
