// The open and save dialogs: options, the questions they ask before a name is
// taken, and where they start.
#include <QFileDialog>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>

#include "DialogRun.h"
#include "FileDialog.h"
#include "FileIO.h"
#include "ModalAnswer.h"
#include "OpenedFiles.h"
#include "TempDir.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TEST(FileDialog, ShowsItsOptionsAndReturnsTheFullPathWithTheDefaultExtension) {
  TTempDir dir;
  TFileDialog d(TFileDialog::Save, "SaveDialog1");
  d.Filter = "Ornavel Message Files|*.omx";
  d.DefaultExt = "omx";
  d.Title = "Keep It";
  QString objectName, title;
  QStringList filters;
  bool nonNative = false;
  // These start out as values the checks below would reject, so a lambda that never ran cannot
  // pass for a right dialog.
  QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
  // The answer is arranged before Execute, because Execute does not return until the dialog is
  // done. What the lambda reads goes into locals, to be checked once the dialog has closed.
  WhenModal([&](QWidget* w) {
    auto* fd = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(fd, nullptr);
    objectName = fd->objectName();
    title = fd->windowTitle();
    filters = fd->nameFilters();
    nonNative = fd->testOption(QFileDialog::DontUseNativeDialog);
    mode = fd->acceptMode();
    AnswerFileDialog(w, Q(dir.File("letter")));
  });
  ASSERT_TRUE(d.Execute(nullptr));
  EXPECT_EQ(d.FileName, dir.File("letter.omx"));
  EXPECT_EQ(objectName, "SaveDialog1");
  EXPECT_EQ(title, "Keep It");
  // The `title|pattern` form of Filter has to reach Qt in its own form, with the pattern in
  // brackets after the title.
  EXPECT_EQ(filters, QStringList{"Ornavel Message Files (*.omx)"});
  EXPECT_TRUE(nonNative);
  EXPECT_EQ(mode, QFileDialog::AcceptSave);

  // A name typed with an extension keeps it.
  WhenModal([&](QWidget* w) { AnswerFileDialog(w, Q(dir.File("notes.txt"))); });
  ASSERT_TRUE(d.Execute(nullptr));
  EXPECT_EQ(d.FileName, dir.File("notes.txt"));
}

TEST(FileDialog, NextOpeningStartsAtTheLastName) {
  TTempDir dir;
  TTempDir::Write(dir.File("a.sct"), "");
  TFileDialog d(TFileDialog::Open, "OpenDialog1");
  d.DefaultExt = "sct";
  WhenModal([&](QWidget* w) { AnswerFileDialog(w, Q(dir.File("a.sct"))); });
  ASSERT_TRUE(d.Execute(nullptr));

  QString startDir, startFile;
  WhenModal([&](QWidget* w) {
    auto* fd = qobject_cast<QFileDialog*>(w);
    startDir = fd->directory().absolutePath();
    // value(0) gives an empty string when nothing is selected, so a missing preselection shows up
    // as a failed comparison and not as an index out of range.
    startFile = fd->selectedFiles().value(0);
    AnswerFileDialog(w, "");
  });
  EXPECT_FALSE(d.Execute(nullptr));
  EXPECT_EQ(startDir, Q(dir.Path()));
  EXPECT_EQ(startFile, Q(dir.File("a.sct")));
  EXPECT_EQ(d.FileName, dir.File("a.sct")) << "a cancelled choice keeps the last name";
}

// What the dialog asks before it takes a name, and what each answer does.
TEST(FileDialog, AsksBeforeTakingANameAsItsOptionsSay) {
  // Missing leaves out only the file, in a folder that is there; MissingFolder leaves out the
  // folder as well.
  enum TWhere { Existing, Missing, MissingFolder };
  struct TCase {
    const char* name;
    TFileDialog::TKind kind;
    bool overwritePrompt, createPrompt, pathMustExist, fileMustExist;
    TWhere where;
    const char* question;  // %1: the full path; nullptr: no question
    const char* answer;
    // What Execute returns in the end. False also means that the dialog has to stay up after the
    // refusal.
    bool taken;
  };
  // Options that do not apply must stay silent. "create yes" has the overwrite prompt on too, but
  // new.omx is missing, so only the create question comes. "no folder" has the create prompt on,
  // yet the missing path is reported instead.
  const TCase cases[] = {
      {"replace yes", TFileDialog::Save, true, true, true, false, Existing,
       "%1 already exists.\nDo you want to replace it?", "Yes", true},
      {"replace no", TFileDialog::Save, true, true, true, false, Existing,
       "%1 already exists.\nDo you want to replace it?", "No", false},
      {"create yes", TFileDialog::Save, true, true, true, false, Missing,
       "%1\nThis file does not exist.\nCreate the file?", "Yes", true},
      {"create no", TFileDialog::Open, false, true, true, false, Missing,
       "%1\nThis file does not exist.\nCreate the file?", "No", false},
      {"existing, create prompt", TFileDialog::Open, false, true, true, false, Existing, nullptr,
       "", true},
      {"no folder", TFileDialog::Open, false, true, true, false, MissingFolder,
       "%1\nPath does not exist.\nCheck the path and try again.", "OK", false},
      {"must exist", TFileDialog::Open, false, false, true, true, Missing,
       "%1\nFile not found.\nCheck the file name and try again.", "OK", false},
      {"must exist, is there", TFileDialog::Open, false, false, true, true, Existing, nullptr, "",
       true},
      {"no prompts", TFileDialog::Save, false, false, false, false, Existing, nullptr, "", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TTempDir dir;
    TTempDir::Write(dir.File("old.omx"), "keep");
    const std::string path = c.where == Existing  ? dir.File("old.omx")
                             : c.where == Missing ? dir.File("new.omx")
                                                  : dir.File("nofolder/new.omx");
    TFileDialog d(c.kind, "Dialog");
    d.Filter = "Ornavel Message Files|*.omx";
    d.DefaultExt = "omx";
    d.OverwritePrompt = c.overwritePrompt;
    d.CreatePrompt = c.createPrompt;
    d.PathMustExist = c.pathMustExist;
    d.FileMustExist = c.fileMustExist;

    QString asked;
    bool stayedOpen = false;
    WhenModal([&](QWidget* w) {
      // Both reactions are set up before the name is entered at the end of the lambda, because it
      // is the name that brings up the question.
      if (c.question) AnswerBox(c.answer, &asked, w);
      // After a refusal Execute is still running with the dialog up. This step waits for the
      // dialog to be active again, notes that it is visible and cancels it, which lets Execute
      // return false.
      if (!c.taken)
        WhenActive(w, [&, w]() {
          stayedOpen = w->isVisible();
          AnswerFileDialog(w, "");
        });
      AnswerFileDialog(w, Q(path));
    });
    const bool taken = d.Execute(nullptr);
    EXPECT_EQ(taken, c.taken);
    if (c.taken) {
      EXPECT_EQ(d.FileName, path);
    } else {
      // Execute returns false for a plain cancel as well, so its result alone cannot tell that the
      // refusal kept the dialog open; this flag can.
      EXPECT_TRUE(stayedOpen) << "a refused name goes back to the dialog";
    }
    if (c.question) {
      EXPECT_EQ(asked, QString(c.question).arg(Q(path)));
    }
    // This holds even for "replace yes" and, with new.omx below, for "create yes": agreeing to a
    // question only lets the name through, and the file is left to the caller.
    EXPECT_EQ(TTempDir::Read(dir.File("old.omx")), "keep") << "the dialog writes nothing";
    EXPECT_FALSE(FileExists(dir.File("new.omx")));
  }
}

// Drawing the list reads no file: a file read to tell its type or icon may be
// one whose reading never returns (a kernel log, a pipe), and the dialog would
// hang the program. The names here are ones whose type a name cannot tell.
TEST(FileDialog, ListsAFolderWithoutOpeningItsFiles) {
  TTempDir dir;
  for (const char* name : {"letter.omx", "notes", "data.q7z", "script", "readme.txt"})
    TTempDir::Write(dir.File(name), "#!/bin/sh\necho hello\n");
  ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0700), 0);
  // Made after the files are written, so that the test's own writes are not counted as opened
  // files.
  TOpenedFiles opened(dir.Path());

  // Without a filter the five files and the folder "sub" make 6 rows. With *.omx only letter.omx
  // and "sub" remain, which makes 2.
  const struct {
    const char* filter;
    int rows;  // folders are listed whatever the filter
  } cases[] = {{"", 6}, {"Ornavel Message Files|*.omx", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter);
    TFileDialog d(TFileDialog::Open, "OpenDialog1");
    d.Filter = c.filter;
    d.FileName = dir.File("letter.omx");
    QStringList types;
    WhenModal([&](QWidget* w) {
      types = ListFolder(w, Q(dir.Path()), c.rows);
      AnswerFileDialog(w, "");
    });
    EXPECT_FALSE(d.Execute(nullptr));
    // The types serve only to explain a failure: they show what the list displayed when a file was
    // opened.
    EXPECT_EQ(opened.Take(), std::set<std::string>{}) << "types: " << types.join(", ").toStdString();
  }
}
