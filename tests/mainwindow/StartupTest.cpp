// The main window as the program starts it: its state, caption, menu and
// shortcuts.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QKeySequence>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "MainWindowFixture.h"
#include "ModalAnswer.h"
#include "IniFile.h"
#include "OrnGlob.h"
#include "Ornblock.h"
#include "Ornsend.h"

namespace {

const std::string NewCaption = std::string(MainCaptionPrefix) + "[new file]";

TEST_F(MainWindowTest, StartsEmptyWithDefaultSettingsAndOnlyTheMainWindowShown) {
  // No settings file: the defaults, and no message about it.
  std::remove(SettingsFilePath().c_str());
  WithModals([&] { Start(); }, {});

  EXPECT_EQ(Caption(), NewCaption);
  EXPECT_EQ(Form1->FileName, "[new file]");
  EXPECT_FALSE(Form1->Modified);
  EXPECT_EQ(Form1->ListBox1->count(), 0);
  EXPECT_EQ(Form1->ItemIndex(), -1);
  ASSERT_NE(CommSettings, nullptr);
  EXPECT_EQ(CommSettings->Port, 2);
  EXPECT_EQ(CommSettings->Baud, 1200);
  EXPECT_EQ(CommSettings->IP, "192.168.1.100");
  ASSERT_NE(EditBlock, nullptr);
  ASSERT_NE(SendBlock, nullptr);
  EXPECT_NE(EditBlock, SendBlock);
  EXPECT_EQ(Form1->ApdComPort1.DeviceLayer(), dlWin32);
  EXPECT_EQ(Form1->ApdComPort1.WsAddress(), "192.168.1.100");
  EXPECT_FALSE(Form1->ApdComPort1.IsOpen());

  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != Form1 && w->isWindow()) {
      EXPECT_FALSE(w->isVisible()) << w->metaObject()->className() << " is shown";
    }

  // The window's frame belongs to the window system; what the program sets is
  // the list's area, which fills the window below its menu bar.
  EXPECT_EQ(Form1->ListBox1->size(), QSize(514, 336));
  EXPECT_EQ(Form1->size(), QSize(514, 336 + Form1->MainMenu1->height()));
  EXPECT_EQ(Form1->centralWidget(), Form1->ListBox1);
  EXPECT_EQ(Form1->font().family(), "System");
  EXPECT_EQ(Form1->font().pixelSize(), 13);
  EXPECT_EQ(Form1->ListBox1->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_FALSE(Form1->ListBox1->isSortingEnabled());
}

// A settings file that is a named pipe or a device counts as absent: the
// main window comes up with the defaults, neither waiting for a writer nor
// reading the device without end.
TEST_F(MainWindowTest, APipeOrADeviceAsTheSettingsFileGivesTheDefaults) {
  for (const char* kind : {"pipe", "device"}) {
    SCOPED_TRACE(kind);
    std::remove(SettingsFilePath().c_str());
    if (std::string(kind) == "pipe") {
      ASSERT_EQ(mkfifo(SettingsFilePath().c_str(), 0600), 0);
    } else {
      std::filesystem::create_symlink("/dev/zero", SettingsFilePath());
    }
    {
      TWatchdog watchdog(20);
      WithModals([&] { Start(); }, {});
    }
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_EQ(CommSettings->Port, 2);
    EXPECT_EQ(CommSettings->Baud, 1200);
    EXPECT_EQ(CommSettings->IP, DefaultSignAddress);
    DestroyForms();
    started_ = false;
  }
}

TEST_F(MainWindowTest, CaptionIsTheFormsUntilTheFirstPaint) {
  // As the program makes it, before the event loop shows it.
  Form1 = new TForm1;
  EXPECT_EQ(Caption(), "Ornavel Message Editor V1.0");
  Form1->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1));
  EXPECT_TRUE(WaitUntil([] { return Caption() == NewCaption; })) << Caption();
  delete Form1;
  Form1 = nullptr;
  // The shared objects go with the main window.
  EXPECT_EQ(CommSettings, nullptr);
  EXPECT_EQ(SendBlock, nullptr);
  EXPECT_EQ(EditBlock, nullptr);
}

TEST_F(MainWindowTest, NetworkSettingsChooseTheNetworkLinkAtStart) {
  WriteSettings("[Comm]\r\nPort=5\r\nBaud=9600\r\nIP=  127.0.0.1 \r\n");
  Start();
  EXPECT_EQ(CommSettings->Port, 5);
  EXPECT_EQ(Form1->ApdComPort1.DeviceLayer(), dlWinsock);
  EXPECT_EQ(Form1->ApdComPort1.WsAddress(), "127.0.0.1");
}

TEST_F(MainWindowTest, CaptionMarksChangesAndFollowsTheFileName) {
  Start();
  Form1->Modified = true;
  Form1->update();
  EXPECT_TRUE(WaitUntil([] { return Caption() == NewCaption + " *"; })) << Caption();
  Form1->FileName = dir_.File("a.omx");
  Form1->Modified = false;
  Form1->update();
  EXPECT_TRUE(WaitUntil([&] { return Caption() == MainCaptionPrefix + dir_.File("a.omx"); }))
      << Caption();
}

// The caption is plain text: a "[*]" in the file name is shown as it is.
TEST_F(MainWindowTest, CaptionShowsBracketedStarsOfTheFileName) {
  Start();
  struct TCase {
    const char* file;
    bool modified;
  };
  for (const TCase& c : {TCase{"a[*]b.omx", false}, TCase{"a[*][*]b.omx", true},
                         TCase{"[*].omx", true}, TCase{"[*][*][*]", false}}) {
    Form1->FileName = dir_.File(c.file);
    Form1->Modified = c.modified;
    Form1->update();
    const std::string expected = MainCaptionPrefix + dir_.File(c.file) + (c.modified ? " *" : "");
    EXPECT_TRUE(WaitUntil([&] { return Caption() == expected; })) << Caption();
  }
}

// True when the process has loaded a print-system plugin.
bool PrintPluginLoaded() {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("/printsupport/") != std::string::npos) return true;
  return false;
}

bool PrintPluginInstalled() {
  for (const QString& path : QCoreApplication::libraryPaths())
    if (!QDir(path + QStringLiteral("/printsupport")).entryList(QDir::Files).isEmpty())
      return true;
  return false;
}

// The print system may have to reach a print server: start-up leaves it
// alone, and the first printer command brings it in.
TEST_F(MainWindowTest, StartsWithoutThePrintSystem) {
  if (!PrintPluginInstalled()) GTEST_SKIP() << "no print-system plugin on this machine";
  if (PrintPluginLoaded()) GTEST_SKIP() << "an earlier test of this process loaded it";
  Start();
  EXPECT_FALSE(PrintPluginLoaded());
  WithModals([] { Form1->PrintSetup1->trigger(); },
             {[](QWidget* w) { ClickButton(w, "Cancel"); }});
  EXPECT_TRUE(PrintPluginLoaded());
}

struct TMenuEntry {
  QAction* action;
  const char* caption;
  const char* shortcut;  // "" for none
};

TEST_F(MainWindowTest, MenuHasEveryEntryWithItsCaptionAndShortcut) {
  Start();
  const TMenuEntry file[] = {
      {Form1->New1, "&New", "Ctrl+N"},
      {Form1->Open1, "&Open...", "Ctrl+O"},
      {Form1->Save1, "&Save...", "Ctrl+S"},
      {Form1->SaveAs1, "Save &As...", "Ctrl+A"},
      {Form1->N1, "", ""},
      {Form1->Print1, "&Print", "Ctrl+P"},
      {Form1->PrintSetup1, "&Print S&etup...", ""},
  };
  const TMenuEntry edit[] = {
      {Form1->EditSelection1, "&Edit Selection...", "Ctrl+E"},
      {Form1->DeleteSelection1, "&Delete Selection", "Del"},
      {Form1->InsertNew1, "&Insert New...", "Ins"},
      {Form1->AddNew1, "&Add New...", ""},
  };
  const TMenuEntry send[] = {
      {Form1->Configuration1, "&Configuration", ""},
      {Form1->SendMessage1, "&Send Message", "F9"},
      {Form1->N2, "", ""},
      {Form1->SetupFlashRate1, "Setup &Flash Rate...", ""},
      {Form1->SetupScrollRate1, "Setup Scroll &Rate...", ""},
      {Form1->N3, "", ""},
      {Form1->SendDateTime1, "Send Date and Time", ""},
  };
  const auto check = [](QMenu* menu, const char* title, const auto& entries) {
    SCOPED_TRACE(title);
    EXPECT_EQ(menu->title(), title);
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(std::size(entries)));
    for (std::size_t i = 0; i < std::size(entries); ++i) {
      const TMenuEntry& e = entries[i];
      QAction* a = e.action;
      EXPECT_EQ(actions[static_cast<qsizetype>(i)], a) << "entry " << i;
      if (*e.caption == '\0') {
        EXPECT_TRUE(a->isSeparator()) << a->objectName().toStdString();
        continue;
      }
      EXPECT_EQ(a->text(), e.caption);
      EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(e.shortcut))) << e.caption;
    }
  };
  check(Form1->File1, "&File", file);
  check(Form1->Edit1, "&Edit", edit);
  check(Form1->Send1, "&Send", send);

  const QList<QAction*> bar = Form1->MainMenu1->actions();
  ASSERT_EQ(bar.size(), 4);
  EXPECT_EQ(bar[0], Form1->File1->menuAction());
  EXPECT_EQ(bar[1], Form1->Edit1->menuAction());
  EXPECT_EQ(bar[2], Form1->Send1->menuAction());
  EXPECT_EQ(bar[3], Form1->Scheduler1);
  EXPECT_EQ(Form1->Scheduler1->text(), "S&cheduler");
  EXPECT_EQ(Form1->Scheduler1->menu(), nullptr);
  EXPECT_TRUE(Form1->Scheduler1->shortcut().isEmpty());
}

// The File menu opened from the keyboard, with the keys a user types there.
QMenu* OpenFileMenu() {
  Form1->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(Form1));
  QTest::keyClick(Form1, Qt::Key_F, Qt::AltModifier);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  EXPECT_EQ(menu, Form1->File1);
  return menu;
}

// "e", the second access key of "&Print S&etup...", starts Print Setup as an
// access key does: the menu closes, then the command runs.
TEST_F(MainWindowTest, SecondAccessKeyOfPrintSetupStartsIt) {
  Start();
  for (Qt::KeyboardModifier shift : {Qt::NoModifier, Qt::ShiftModifier}) {
    SCOPED_TRACE(shift == Qt::ShiftModifier ? "E" : "e");
    QMenu* menu = OpenFileMenu();
    ASSERT_TRUE(menu);
    WithModals([&] { QTest::keyClick(menu, Qt::Key_E, shift); },
               {[](QWidget* w) {
                 EXPECT_EQ(w->objectName(), "PrinterSetupDialog1");
                 EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
                 ClickButton(w, "Cancel");
               }});
    EXPECT_FALSE(menu->isVisible());
  }
}

// "p" belongs to Print and Print Setup both: it only moves between them, and
// neither command starts.
TEST_F(MainWindowTest, SharedAccessKeyOfPrintAndPrintSetupOnlyMoves) {
  Start();
  QMenu* menu = OpenFileMenu();
  ASSERT_TRUE(menu);
  WithModals(
      [&] {
        for (QAction* next : {Form1->Print1, Form1->PrintSetup1, Form1->Print1}) {
          QTest::keyClick(menu, Qt::Key_P);
          EXPECT_EQ(menu->activeAction(), next) << next->text().toStdString();
        }
      },
      {});
  EXPECT_TRUE(menu->isVisible());
  QTest::keyClick(menu, Qt::Key_Escape);
}

// Each shortcut, pressed in the main window, opens its command's first
// window, which is then closed again.
struct TShortcutCase {
  const char* name;
  QKeySequence key;
  bool withSelection;
  const char* expectedClass;  // of the window that must open
  const char* expectedName;   // its object name ("" for any)
};

class ShortcutTest : public MainWindowTest, public ::testing::WithParamInterface<TShortcutCase> {};

TEST_P(ShortcutTest, OpensItsCommand) {
  const TShortcutCase& c = GetParam();
  Start();
  AddLines({"Open,Centered,0 Pauses,A"});
  if (c.withSelection) Form1->SetItemIndex(0);
  Form1->Modified = true;  // New and Open ask first
  QString seen;
  WithModals([&] { Press(c.key); },
             {[&](QWidget* w) {
               seen = w->metaObject()->className();
               EXPECT_EQ(seen, c.expectedClass);
               if (*c.expectedName) {
                 EXPECT_EQ(w->objectName(), c.expectedName);
               }
               if (auto* box = qobject_cast<QMessageBox*>(w))
                 box->done(QMessageBox::Cancel);
               else if (auto* d = qobject_cast<QDialog*>(w))
                 d->reject();
             }});
  EXPECT_FALSE(seen.isEmpty());
  // Closed without an answer: nothing changed.
  EXPECT_EQ(Form1->ListBox1->count(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ShortcutTest,
    ::testing::Values(
        TShortcutCase{"CtrlN", QKeySequence("Ctrl+N"), false, "QMessageBox", ""},
        TShortcutCase{"CtrlO", QKeySequence("Ctrl+O"), false, "QMessageBox", ""},
        TShortcutCase{"CtrlS", QKeySequence("Ctrl+S"), false, "QFileDialog", "SaveDialog1"},
        TShortcutCase{"CtrlA", QKeySequence("Ctrl+A"), false, "QFileDialog", "SaveDialog1"},
        TShortcutCase{"CtrlE", QKeySequence("Ctrl+E"), true, "TBEDlg", ""},
        TShortcutCase{"Del", QKeySequence(Qt::Key_Delete), true, "QMessageBox", ""},
        TShortcutCase{"Ins", QKeySequence(Qt::Key_Insert), true, "TBEDlg", ""},
        TShortcutCase{"F9", QKeySequence(Qt::Key_F9), false, "TAskSend1", ""}),
    [](const ::testing::TestParamInfo<TShortcutCase>& i) { return std::string(i.param.name); });

}  // namespace

namespace {

// Whether process `pid` ignores signal `sig`, from its SigIgn mask.
bool IgnoresSignal(qint64 pid, int sig) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("SigIgn:", 0) == 0)
      return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1;
  ADD_FAILURE() << "no SigIgn for " << pid;
  return false;
}

// The program itself: it makes every window and stays up in its event loop.
TEST(ProgramTest, StartsAndRunsUntilClosed) {
  TTempDir config;
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("XDG_CONFIG_HOME", QString::fromStdString(config.Path()));
  program.setProcessEnvironment(env);
  program.start(QStringLiteral(ORNAVEL_PROGRAM), {});
  ASSERT_TRUE(program.waitForStarted(5000));
  // A failure while the windows are made ends it at once.
  EXPECT_FALSE(program.waitForFinished(1500))
      << "exit code " << program.exitCode() << ": "
      << program.readAllStandardError().toStdString();
  // A save beyond the file-size limit fails as on a full disk instead of
  // ending the program: the signal for it is ignored.
  EXPECT_TRUE(IgnoresSignal(program.processId(), SIGXFSZ));
  program.kill();
  program.waitForFinished(5000);
}

}  // namespace
