// New, Open, Save, Save As and the close of the main window, with their save
// question, on real files in a temporary folder.
#include <QListWidget>
#include <QTest>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>

#include "FileIO.h"
#include "MainWindowFixture.h"
#include "ModalAnswer.h"

namespace {

const std::vector<std::string> Blocks = {"Open,Centered,2 Pauses,^R^HELLO$#$^G^WORLD",
                                         "Scroll,NotCentered,0 Pauses,Hi"};
const std::string BlocksFile =
    "Open,Centered,2 Pauses,^R^HELLO$#$^G^WORLD\r\nScroll,NotCentered,0 Pauses,Hi\r\n";

std::function<void(QWidget*)> Answer(const char* button, const std::string& question = {}) {
  return [=](QWidget* w) {
    if (!question.empty()) {
      EXPECT_EQ(MessageText(w).toStdString(), question);
    }
    ClickButton(w, button);
  };
}

class FileCommandsTest : public MainWindowTest {
 protected:
  // A message opened from `saved_` (which holds "old") and changed since.
  void StartChanged() {
    Start();
    TTempDir::Write(saved_, "Jump,Centered,0 Pauses,old\r\n");
    Form1->FileName = saved_;
    AddLines(Blocks);
    Form1->Modified = true;
  }
  std::string saved_ = dir_.File("saved.omx");
};

TEST_F(FileCommandsTest, SaveOfANewMessageAsksForANameThenWritesWithoutAsking) {
  Start();
  AddLines(Blocks);
  Form1->Modified = true;
  const std::string path = dir_.File("first.omx");
  WithModals([] { Form1->Save1->trigger(); }, {ChooseFile(path), Answer("Yes")});
  EXPECT_EQ(TTempDir::Read(path), BlocksFile);
  EXPECT_EQ(Form1->FileName, path);
  EXPECT_FALSE(Form1->Modified);
  EXPECT_TRUE(WaitUntil([&] { return Caption() == MainCaptionPrefix + path; })) << Caption();

  // Now it has a file: Save writes at once, changed or not.
  TTempDir::Write(path, "");
  WithModals([] { Press(QKeySequence("Ctrl+S")); }, {});
  EXPECT_EQ(TTempDir::Read(path), BlocksFile);
}

TEST_F(FileCommandsTest, SaveWithTheDialogCancelledChangesNothing) {
  Start();
  AddLines(Blocks);
  Form1->Modified = true;
  WithModals([] { Form1->Save1->trigger(); }, {ChooseFile("")});
  EXPECT_EQ(Form1->FileName, "[new file]");
  EXPECT_TRUE(Form1->Modified);
  EXPECT_TRUE(WaitUntil([] { return Caption() == MainCaptionPrefix + std::string("[new file] *"); }));
}

TEST_F(FileCommandsTest, SaveAsWritesTheNewFileAndLeavesTheOldOne) {
  StartChanged();
  const std::string other = dir_.File("other.omx");
  WithModals([] { Form1->SaveAs1->trigger(); }, {ChooseFile(other), Answer("Yes")});
  EXPECT_EQ(TTempDir::Read(other), BlocksFile);
  EXPECT_EQ(TTempDir::Read(saved_), "Jump,Centered,0 Pauses,old\r\n");
  EXPECT_EQ(Form1->FileName, other);
  EXPECT_FALSE(Form1->Modified);
}

TEST_F(FileCommandsTest, CaptionShowsAPathOutsideAsciiAsTheFileSystemNamesIt) {
  Start();
  AddLines(Blocks);
  const std::string path = dir_.File("Gr\xC3\xBC\xC3\x9F" "e.omx");  // UTF-8 "Grüße.omx"
  WithModals([] { Form1->SaveAs1->trigger(); }, {ChooseFile(path), Answer("Yes")});
  EXPECT_EQ(TTempDir::Read(path), BlocksFile);
  EXPECT_EQ(Form1->FileName, path);
  const QString expected = QString::fromLatin1(MainCaptionPrefix) + QString::fromUtf8(path);
  EXPECT_TRUE(WaitUntil([&] { return Form1->windowTitle() == expected; }))
      << Form1->windowTitle().toStdString();
  // The save question names the file the same way.
  Form1->Modified = true;
  QString asked;
  WithModals([] { Form1->New1->trigger(); }, {[&](QWidget* w) {
                asked = MessageText(w);
                ClickButton(w, "Cancel");
              }});
  EXPECT_EQ(asked, "Do you wish to save " + QString::fromUtf8(path) + "?");
}

// ---- The save question on New, Open and closing -----------------------------------

TEST_F(FileCommandsTest, NewAsksAboutUnsavedChanges) {
  StartChanged();
  const std::string question = "Do you wish to save " + saved_ + "?";
  // Cancel: nothing changes.
  WithModals([] { Form1->New1->trigger(); }, {Answer("Cancel", question)});
  EXPECT_EQ(Form1->ListBox1->count(), 2);
  EXPECT_EQ(Form1->FileName, saved_);
  EXPECT_TRUE(Form1->Modified);
  // Yes: the file is written, then the list emptied.
  WithModals([] { Form1->New1->trigger(); }, {Answer("Yes", question)});
  EXPECT_EQ(TTempDir::Read(saved_), BlocksFile);
  EXPECT_EQ(Form1->ListBox1->count(), 0);
  EXPECT_EQ(Form1->FileName, "[new file]");
  EXPECT_FALSE(Form1->Modified);
  // Unchanged: no question at all.
  WithModals([] { Form1->New1->trigger(); }, {});
}

TEST_F(FileCommandsTest, NewAnsweredNoDropsTheChanges) {
  StartChanged();
  WithModals([] { Form1->New1->trigger(); }, {Answer("No")});
  EXPECT_EQ(Form1->ListBox1->count(), 0);
  EXPECT_EQ(Form1->FileName, "[new file]");
  EXPECT_FALSE(Form1->Modified);
  EXPECT_EQ(TTempDir::Read(saved_), "Jump,Centered,0 Pauses,old\r\n");
  EXPECT_TRUE(WaitUntil([] { return Caption() == MainCaptionPrefix + std::string("[new file]"); }));
}

TEST_F(FileCommandsTest, NewOnANewMessageWhoseSaveIsCancelledKeepsEverything) {
  Start();
  AddLines(Blocks);
  Form1->Modified = true;
  WithModals([] { Form1->New1->trigger(); },
             {Answer("Yes", "Do you wish to save [new file]?"), ChooseFile("")});
  EXPECT_EQ(Form1->ListBox1->count(), 2);
  EXPECT_EQ(Form1->FileName, "[new file]");
  EXPECT_TRUE(Form1->Modified);
}

TEST_F(FileCommandsTest, OpenSavedThenCancelledShowsTheSave) {
  StartChanged();
  WithModals([] { Form1->Open1->trigger(); }, {Answer("Yes"), ChooseFile("")});
  EXPECT_EQ(TTempDir::Read(saved_), BlocksFile);
  EXPECT_EQ(Form1->ListBox1->count(), 2);
  EXPECT_FALSE(Form1->Modified);
  EXPECT_TRUE(WaitUntil([&] { return Caption() == MainCaptionPrefix + saved_; })) << Caption();
}

TEST_F(FileCommandsTest, OpenReadsEveryKindOfLineBreak) {
  StartChanged();
  const std::string path = dir_.File("breaks.omx");
  TTempDir::Write(path, "Open,Centered,0 Pauses,A\nWipe,Centered,0 Pauses,B\r\rUp,Centered,0 Pauses,C");
  Form1->SetItemIndex(1);
  // Cancel first: nothing changes; then No and a file.
  WithModals([] { Form1->Open1->trigger(); }, {Answer("Cancel")});
  EXPECT_EQ(Form1->Items(), Blocks);
  WithModals([] { Press(QKeySequence("Ctrl+O")); },
             {Answer("No"), ChooseFile(path)});
  EXPECT_EQ(Form1->Items(),
            (std::vector<std::string>{"Open,Centered,0 Pauses,A", "Wipe,Centered,0 Pauses,B", "",
                                      "Up,Centered,0 Pauses,C"}));
  EXPECT_EQ(Form1->ItemIndex(), -1);
  EXPECT_EQ(Form1->FileName, path);
  EXPECT_FALSE(Form1->Modified);
  EXPECT_EQ(TTempDir::Read(saved_), "Jump,Centered,0 Pauses,old\r\n");
  // Saved again, the file has CR LF throughout.
  WithModals([] { Form1->Save1->trigger(); }, {});
  EXPECT_EQ(TTempDir::Read(path),
            "Open,Centered,0 Pauses,A\r\nWipe,Centered,0 Pauses,B\r\n\r\nUp,Centered,0 Pauses,C\r\n");
}

// A named pipe or a link to a device chosen in the Open dialog is a file that
// cannot be opened: the window neither waits for a writer nor reads the device
// until memory runs out, and shows what it shows for any such file.
TEST_F(FileCommandsTest, OpenOfAPipeOrADeviceShowsThatItCannotBeOpened) {
  Start();
  const std::string fifo = dir_.File("x.omx");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string zero = dir_.File("zero.omx");
  std::filesystem::create_symlink("/dev/zero", zero);
  for (const std::string& path : {fifo, zero}) {
    SCOPED_TRACE(path);
    TWatchdog watchdog(30);
    WithModals([] { Form1->Open1->trigger(); },
               {ChooseFile(path), Answer("OK", "Cannot open file " + path + ".")});
    EXPECT_FALSE(Form1->Modified);
  }
  // The window still answers.
  AddLines(Blocks);
  EXPECT_EQ(Form1->ListBox1->count(), 2);
}

struct TCloseCase {
  const char* name;
  const char* answer;
  bool closes;
  bool written;
};

class CloseTest : public FileCommandsTest, public ::testing::WithParamInterface<TCloseCase> {};

TEST_P(CloseTest, AsksAboutUnsavedChanges) {
  const TCloseCase& c = GetParam();
  StartChanged();
  WithModals([] { Form1->close(); }, {Answer(c.answer, "Do you wish to save " + saved_ + "?")});
  EXPECT_EQ(Form1->isVisible(), !c.closes);
  EXPECT_EQ(TTempDir::Read(saved_), c.written ? BlocksFile : "Jump,Centered,0 Pauses,old\r\n");
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseTest,
                         ::testing::Values(TCloseCase{"Cancel", "Cancel", false, false},
                                           TCloseCase{"No", "No", true, false},
                                           TCloseCase{"Yes", "Yes", true, true}),
                         [](const ::testing::TestParamInfo<TCloseCase>& i) {
                           return std::string(i.param.name);
                         });

TEST_F(FileCommandsTest, CloseWithoutChangesAsksNothing) {
  Start();
  AddLines(Blocks);
  WithModals([] { Form1->close(); }, {});
  EXPECT_FALSE(Form1->isVisible());
}

// ---- A save that fails --------------------------------------------------------------

// Files may grow to a few bytes only while it lives: a write beyond fails as
// on a full disk.
class TTinyFileLimit {
 public:
  TTinyFileLimit() {
    getrlimit(RLIMIT_FSIZE, &old_);
    IgnoreFileSizeSignal();  // as the program does
    rlimit tiny = old_;
    tiny.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &tiny);
  }
  ~TTinyFileLimit() { setrlimit(RLIMIT_FSIZE, &old_); }

 private:
  rlimit old_{};
};

TEST_F(FileCommandsTest, AFailedSaveKeepsTheOldFileAndTheChanges) {
  StartChanged();
  {
    TTinyFileLimit full;
    WithModals([] { Form1->Save1->trigger(); },
               {Answer("OK", "Stream write error."), });
    // The question before New: Yes, the save fails, and New goes no further.
    WithModals([] { Form1->New1->trigger(); }, {Answer("Yes"), Answer("OK", "Stream write error.")});
  }
  EXPECT_EQ(TTempDir::Read(saved_), "Jump,Centered,0 Pauses,old\r\n");
  EXPECT_EQ(dir_.EntryCount(), 1u) << "no temporary file is left beside the file";
  EXPECT_TRUE(Form1->Modified);
  EXPECT_EQ(Form1->FileName, saved_);
  EXPECT_EQ(Form1->Items(), Blocks);
  EXPECT_TRUE(WaitUntil([&] { return Caption() == MainCaptionPrefix + saved_ + " *"; })) << Caption();
  // Closing still asks.
  WithModals([] { Form1->close(); }, {Answer("Cancel")});
  EXPECT_TRUE(Form1->isVisible());
}

}  // namespace
