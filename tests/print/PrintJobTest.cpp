// The print job into a real PDF, read back with poppler, and the two printer
// dialogs driven on the offscreen platform.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <filesystem>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "Errors.h"
#include "ModalAnswer.h"
#include "OpenedFiles.h"
#include "Ornprint.h"
#include "PdfTools.h"
#include "TempDir.h"

namespace {

// The main window's list font.
QFont ListFont() {
  // 13 pixels are 9.75 points at 96 dots per inch, the size the font test below expects.
  QFont f(QStringLiteral("System"));
  f.setPixelSize(13);
  return f;
}

// One print job with its own directory, output path and printer. The order of the members matters:
// pdf is built from dir, so dir has to be declared first. Tests may change the printer, such as
// its page size, between construction and Print.
struct TJob {
  TTempDir dir;
  std::string pdf = dir.File("listing.pdf");
  QPrinter printer{QPrinter::HighResolution};

  TJob() {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
  }

  void Print(const std::vector<std::string>& items, const std::string& fileName,
             const QFont& font = ListFont()) {
    // The count and the items are passed as callbacks that refer to the caller's vector, which
    // therefore has to live until PrintListing returns.
    PrintListing(
        printer, font, [&] { return static_cast<int>(items.size()); },
        [&](int i) { return items.at(static_cast<std::size_t>(i)); }, fileName);
  }
};

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The line of the text that holds `part`.
std::string LineWith(const std::string& text, const std::string& part) {
  const std::size_t at = text.find(part);
  if (at == std::string::npos) return {};
  // On the first line rfind gives npos, and adding 1 wraps it to 0, the start of the text. On a
  // last line without a newline the length comes out huge and substr stops at the end.
  const std::size_t begin = text.rfind('\n', at) + 1;
  return text.substr(begin, text.find('\n', at) - begin);
}

// The vertical extent of a word in points and its text, still escaped as in the XHTML.
struct TWord {
  double yMin, yMax;
  std::string text;
};

std::vector<TWord> Words(const std::string& pdf) {
  std::vector<TWord> words;
  // The match iterators point into this string, so it has to be a named variable that outlives the
  // loop.
  const std::string xml = PdfWordBoxes(pdf);
  // Only yMin, yMax and the text are captured, as groups 1, 2 and 3; the horizontal positions are
  // matched but dropped.
  static const std::regex word(
      R"re(<word xMin="[-0-9.]+" yMin="([-0-9.]+)" xMax="[-0-9.]+" yMax="([-0-9.]+)">([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), word); it != std::sregex_iterator();
       ++it)
    words.push_back({std::stod((*it)[1]), std::stod((*it)[2]), (*it)[3]});
  return words;
}

// Returns the first word equal to the text, or null. The pointer refers into the caller's vector
// and is valid only while that stays alive and unchanged.
const TWord* Find(const std::vector<TWord>& words, const std::string& text) {
  for (const TWord& w : words)
    if (w.text == text) return &w;
  return nullptr;
}

}  // namespace

TEST(PrintJob, WritesTheListingUnderItsTitle) {
  TJob job;
  job.Print({"Scroll,NotCentered,0 Pauses,Hi", "Open,Centered,2 Pauses,^R^HELLO$#$^G^WORLD",
             "Wipe,Centered,1 Pauses,Caf\xe9"},
            "[new file]");
  EXPECT_EQ(PdfInfo(job.pdf, "Title"), "ORNAVEL - [new file]");
  EXPECT_EQ(PdfInfo(job.pdf, "Pages"), "1");
  const std::string text = PdfText(job.pdf);
  // The header is one row: the name in the middle, the page label at the right.
  const std::string header = LineWith(text, "[new file]");
  EXPECT_TRUE(Contains(header, "Page 1")) << text;
  // "[new file]" is 10 characters long, so the label has to start beyond the end of the name, with
  // at least one column between them.
  EXPECT_GT(header.find("Page 1"), header.find("[new file]") + 10) << text;
  // The item holds its last letter as the single byte E9, while pdftotext gives UTF-8, so the same
  // letter is expected as C3 A9.
  const std::vector<std::string> rows{"Scroll,NotCentered,0 Pauses,Hi",
                                      "Open,Centered,2 Pauses,^R^HELLO", "** Line 2:^G^WORLD",
                                      "Wipe,Centered,1 Pauses,Caf\xc3\xa9"};
  std::size_t at = text.find(header);
  for (const std::string& row : rows) {
    // Each search begins where the previous row was found, the first one at the header, so the
    // rows have to appear in list order.
    const std::size_t next = text.find(row, at);
    ASSERT_NE(next, std::string::npos) << row << "\n" << text;
    EXPECT_EQ(LineWith(text.substr(next), row).find_first_not_of(' '), 0u) << row;
    at = next;
  }
}

// The page holds the stored characters: a reader gets "fi" and "fl" back as
// two letters each, not as the face's ligature glyphs.
TEST(PrintJob, PrintsEveryCharacterAsItsOwnGlyph) {
  TJob job;
  // The words hold fi, fl, ffi and ffl, the usual ligature candidates. The file name below has
  // "fl" as well, so the header is tested along with the rows.
  const std::string row = "Scroll,NotCentered,0 Pauses,fifty flat offices baffle";
  job.Print({row}, "/home/op/signs/fliers.omx");
  const std::string text = PdfText(job.pdf);
  EXPECT_TRUE(Contains(text, row)) << text;
  EXPECT_TRUE(Contains(text, "/home/op/signs/fliers.omx")) << text;
  // No Latin ligature character (U+FB00 to U+FB06, in UTF-8 EF AC 80 to 86).
  for (unsigned char last = 0x80; last <= 0x86; ++last)
    EXPECT_FALSE(Contains(text, std::string("\xEF\xAC") + static_cast<char>(last))) << text;
}

// The same file name has to reach two places: the document's title, after the fixed prefix, and
// the header drawn on the page.
TEST(PrintJob, TitleCarriesTheFilePath) {
  TJob job;
  job.Print({"Jump,Centered,0 Pauses,A"}, "/home/op/signs/shop.omx");
  EXPECT_EQ(PdfInfo(job.pdf, "Title"), "ORNAVEL - /home/op/signs/shop.omx");
  EXPECT_TRUE(Contains(PdfText(job.pdf), "/home/op/signs/shop.omx"));
}

TEST(PrintJob, PagesFollowThePageHeight) {
  std::vector<std::string> items;
  for (int i = 1; i <= 10; ++i)
    items.push_back("Scroll,NotCentered,0 Pauses,item" + std::to_string(i));

  TJob tall;
  tall.Print(items, "[new file]");
  EXPECT_EQ(PdfInfo(tall.pdf, "Pages"), "1");

  // Room for the header and one row, not for the reserve below a second.
  TJob shortPage;
  // At roughly 11 points a line, the header and one row take about 23 of the 30 points, and a
  // second row would end near 34. ExactMatch keeps Qt from replacing the size with a standard one
  // close to it.
  shortPage.printer.setPageSize(
      QPageSize(QSizeF(300, 30), QPageSize::Point, QString(), QPageSize::ExactMatch));
  // Without margins the full 30 points are available to the layout.
  shortPage.printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
  shortPage.Print(items, "[new file]");
  // An assertion that stops the test, since the text of page 10 is read next.
  ASSERT_EQ(PdfInfo(shortPage.pdf, "Pages"), "10");
  const std::string last = PdfText(shortPage.pdf, 10);
  EXPECT_TRUE(Contains(last, "Page 10")) << last;
  EXPECT_TRUE(Contains(last, "item10")) << last;
  // With one item to a page, the last page must not repeat the row before it.
  EXPECT_FALSE(Contains(last, "item9")) << last;
  EXPECT_TRUE(Contains(PdfText(shortPage.pdf, 1), "Page 1")) << PdfText(shortPage.pdf, 1);
}

TEST(PrintJob, EmptyListStartsNoJob) {
  TJob job;
  job.Print({}, "[new file]");
  // The output file must not even be created, so an empty list has to be noticed before printing
  // to the printer begins.
  EXPECT_FALSE(std::filesystem::exists(job.pdf));
}

TEST(PrintJob, UnwritableOutputIsAnError) {
  TJob job;
  // The box shows the name as the file system names it, not folded into one byte a character.
  const std::string pdf = job.dir.File("missing/Дом.pdf");
  job.printer.setOutputFileName(QString::fromStdString(pdf));
  try {
    job.Print({"Scroll,NotCentered,0 Pauses,Hi"}, "[new file]");
    // Reached only if Print returns normally; without this line a missing exception would let the
    // test pass.
    ADD_FAILURE() << "no error";
  } catch (const EPlatformError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file " + pdf);
  }
}

// The print font is the list's font: its face and style, and its size taken
// in points, so the printed rows keep their size at the printer's resolution.
TEST(PrintJob, PrintFontIsTheListFontInPoints) {
  struct TCase {
    QFont font;
    double points;
    std::string face;
  };
  // The second case differs from the list font in face, weight and unit of size, so a fixed print
  // font could not satisfy both.
  QFont mono(QStringLiteral("DejaVu Sans Mono"));
  mono.setPointSize(20);
  mono.setBold(true);
  const TCase cases[] = {
      {ListFont(), 9.75, "DejaVuSans"},
      {mono, 20, "DejaVuSansMono-Bold"},
  };
  for (const TCase& c : cases) {
    // The same bounds in points apply at both resolutions, so a size carried over in pixels would
    // fail at one of them. Each round gets its own directory and printer, because the resolution
    // mode is chosen when the printer is constructed.
    for (auto resolution : {QPrinter::HighResolution, QPrinter::ScreenResolution}) {
      TTempDir dir;
      const std::string pdf = dir.File("font.pdf");
      QPrinter printer(resolution);
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString(pdf));
      // Items of a single word, so that each row gives one box that can be found by its text.
      const std::vector<std::string> items{"Dword1", "Dword2"};
      PrintListing(
          printer, c.font, [&] { return 2; },
          [&](int i) { return items.at(static_cast<std::size_t>(i)); }, "name");
      const std::vector<TWord> words = Words(pdf);
      const TWord* a = Find(words, "Dword1");
      const TWord* b = Find(words, "Dword2");
      // Both pointers are dereferenced below, so the test stops here if either word was not found.
      ASSERT_TRUE(a && b) << c.face;
      // A word's box spans the face's ascent and descent, a little more than the size.
      const double height = a->yMax - a->yMin;
      // For the 20-point font the box has to be between 19 and 28 points high.
      EXPECT_GT(height, c.points * 0.95) << c.face << " resolution " << resolution;
      EXPECT_LT(height, c.points * 1.4) << c.face << " resolution " << resolution;
      // Rows are the font's height plus 10 printer pixels apart.
      const double pixel = 72.0 / printer.resolution();
      EXPECT_NEAR(b->yMin - a->yMin, height + 10 * pixel, 2 * pixel + 0.5) << c.face;
      EXPECT_TRUE(Contains(PdfFonts(pdf), c.face)) << PdfFonts(pdf);
    }
  }
}

namespace {

// The warning that comes before the print dialog on a machine with no default printer.
bool WarnsFirst() { return QPrinterInfo::defaultPrinter().isNull(); }

void AnswerWarning(QWidget* modal) {
  EXPECT_EQ(MessageText(modal), "No default printer is set up.");
  ClickButton(modal, "OK");
}

}  // namespace

// Runs the dialog twice on the same printer, first cancelled and then confirmed, and checks its
// options each time. The confirmed round comes last because the printer is then used for a real
// job.
TEST(PrintDialog, OffersPrinterChoiceWithoutRangeOrSelection) {
  TJob job;
  TPrintDialog dialog;
  for (bool ok : {false, true}) {
    // The answers are listed in the order in which the windows open, so the warning, where there
    // is one, comes before the print dialog.
    std::vector<std::function<void(QWidget*)>> answers;
    if (WarnsFirst()) answers.push_back(AnswerWarning);
    answers.push_back([ok](QWidget* modal) {
      auto* d = qobject_cast<QPrintDialog*>(modal);
      if (!d) {
        ADD_FAILURE() << "not a print dialog: " << modal->metaObject()->className();
        // Cancelling the unexpected window lets Execute return instead of waiting on it.
        ClickButton(modal, "Cancel");
        return;
      }
      EXPECT_EQ(d->objectName(), "PrintDialog1");
      EXPECT_FALSE(d->testOption(QAbstractPrintDialog::PrintPageRange));
      EXPECT_FALSE(d->testOption(QAbstractPrintDialog::PrintSelection));
      EXPECT_FALSE(d->testOption(QAbstractPrintDialog::PrintCurrentPage));
      const bool noPrinter = QPrinterInfo::availablePrinterNames().isEmpty();
      // Printing to a file is offered exactly when the machine has no printer, so the expectation
      // depends on where the test runs.
      EXPECT_EQ(d->testOption(QAbstractPrintDialog::PrintToFile), noPrinter);
      bool pdfOffered = false;
      // The file entry is looked for in every combo box of the dialog, since its text identifies
      // it and findText gives -1 where it is absent.
      for (QComboBox* c : d->findChildren<QComboBox*>())
        if (c->findText(QStringLiteral("Print to File (PDF)")) >= 0) pdfOffered = true;
      EXPECT_EQ(pdfOffered, noPrinter);
      if (ok)
        ClickButton(modal, "&Print");
      else
        ClickButton(modal, "Cancel");
    });
    // Starts as the opposite of the expected answer, so the check below fails unless Execute's
    // result was really stored.
    bool result = !ok;
    WithModals([&] { result = dialog.Execute(nullptr, job.printer); }, answers);
    EXPECT_EQ(result, ok);
  }
  // What the dialog confirmed is the job's printer.
  EXPECT_EQ(job.printer.outputFileName().toStdString(), job.pdf);
  job.Print({"Scroll,NotCentered,0 Pauses,Hi"}, "[new file]");
  EXPECT_TRUE(Contains(PdfText(job.pdf), "Scroll,NotCentered,0 Pauses,Hi"));
}

// Qt's dialog brings its own page choices (a range from and to, a list of
// pages, odd or even pages, the selection, the current page); none of them may
// be open to the user once the options are shown, while the printer and its
// copies stay to be chosen.
TEST(PrintDialog, LeavesNoPageRangeSelectionOrCurrentPageToChoose) {
  TJob job;
  TPrintDialog dialog;
  std::vector<std::function<void(QWidget*)>> answers;
  if (WarnsFirst()) answers.push_back(AnswerWarning);
  answers.push_back([](QWidget* modal) {
    ClickButton(modal, "&Options >>");
    // The options are laid out and shown now; a control that can be chosen
    // is one shown and enabled.
    const auto choosable = [](const QWidget* w) { return w->isVisible() && w->isEnabled(); };
    ASSERT_NE(modal->findChild<QRadioButton*>(QStringLiteral("printRange")), nullptr)
        << "Qt's page range control is not where it was";
    for (const char* name : {"printRange", "from", "to", "pagesRadioButton", "pagesLineEdit",
                             "pageSetCombo", "printSelection", "printCurrentPage"})
      for (const QWidget* w : modal->findChildren<QWidget*>(QString::fromLatin1(name)))
        EXPECT_FALSE(choosable(w)) << name;
    const auto* printers = modal->findChild<QComboBox*>(QStringLiteral("printers"));
    const auto* copies = modal->findChild<QWidget*>(QStringLiteral("copies"));
    ASSERT_TRUE(printers && copies);
    EXPECT_TRUE(choosable(printers));
    EXPECT_TRUE(choosable(copies));
    ClickButton(modal, "Cancel");
  });
  // Twice: the second time on a printer that has been through the dialog.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    WithModals([&] { dialog.Execute(nullptr, job.printer); }, answers);
  }
}

// With no printer, the dialog prints to a file whose name its browse button
// chooses. The file dialog it opens lists the folder without reading its
// files (one that never ends a read would hang the program), and the name it
// takes is where the listing is written.
TEST(PrintDialog, BrowsesForTheOutputFileWithoutOpeningTheFilesListed) {
  if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "a printer is set up";
  TJob job;
  const char* const names[] = {"notes", "data.q7z", "script", "readme.txt"};
  for (const char* name : names) TTempDir::Write(job.dir.File(name), "#!/bin/sh\necho hello\n");
  const std::string chosen = job.dir.File("chosen.pdf");
  TOpenedFiles opened(job.dir.Path());
  TPrintDialog dialog;

  QString shownFirst, shownAfter;
  QStringList types;
  std::set<std::string> openedWhileListed;
  std::vector<std::function<void(QWidget*)>> answers;
  if (WarnsFirst()) answers.push_back(AnswerWarning);
  answers.push_back([&](QWidget* modal) {
    auto* output = modal->findChild<QLineEdit*>(QStringLiteral("filename"));
    auto* browse = modal->findChild<QAbstractButton*>(QStringLiteral("fileBrowser"));
    if (!output || !browse) {
      ADD_FAILURE() << "Qt's output file controls are not where they were";
      ClickButton(modal, "Cancel");
      return;
    }
    shownFirst = output->text();
    opened.Take();
    WhenModal(
        [&](QWidget* files) {
          types = ListFolder(files, QString::fromStdString(job.dir.Path()),
                             static_cast<int>(std::size(names)));
          openedWhileListed = opened.Take();
          AnswerFileDialog(files, QString::fromStdString(chosen));
        },
        modal);
    browse->click();
    shownAfter = output->text();
    ClickButton(modal, "&Print");
  });
  bool result = false;
  WithModals([&] { result = dialog.Execute(nullptr, job.printer); }, answers);
  EXPECT_TRUE(result);
  EXPECT_EQ(openedWhileListed, std::set<std::string>{})
      << "types: " << types.join(", ").toStdString();
  EXPECT_EQ(shownFirst.toStdString(), job.pdf);
  EXPECT_EQ(shownAfter.toStdString(), chosen);
  EXPECT_EQ(job.printer.outputFileName().toStdString(), chosen);
  job.Print({"Scroll,NotCentered,0 Pauses,Hi"}, "[new file]");
  EXPECT_TRUE(Contains(PdfText(chosen), "Scroll,NotCentered,0 Pauses,Hi"));
}

TEST(PrinterSetupDialog, ChoicesStayInThePrinterForTheJob) {
  TJob job;
  // The starting point differs from the later choice in both size and orientation, so each change
  // can be seen.
  job.printer.setPageSize(QPageSize(QPageSize::A4));
  job.printer.setPageOrientation(QPageLayout::Portrait);
  TPrinterSetupDialog setup;

  // Builds an answer for the setup dialog: it selects a paper size and orientation, then presses
  // the given button. The arguments are captured by value because the answer runs after choose has
  // returned.
  auto choose = [](const char* paper, bool landscape, const char* button) {
    return [=](QWidget* modal) {
      EXPECT_EQ(modal->objectName(), "PrinterSetupDialog1");
      auto* size = modal->findChild<QComboBox*>("PaperSize");
      auto* wide = modal->findChild<QRadioButton*>(landscape ? "Landscape" : "Portrait");
      // A missing combo box also gives -1, so the test below guards size as well as the index
      // before either is used.
      const int index = size ? size->findText(paper) : -1;
      if (!wide || index < 0) {
        ADD_FAILURE() << "no paper size " << paper << " or orientation";
        ClickButton(modal, "Cancel");
        return;
      }
      size->setCurrentIndex(index);
      wide->setChecked(true);
      ClickButton(modal, button);
    };
  };
  WithModals([&] { setup.Execute(nullptr, job.printer); }, {choose("A5", true, "OK")});
  EXPECT_EQ(job.printer.pageLayout().pageSize().id(), QPageSize::A5);
  EXPECT_EQ(job.printer.pageLayout().orientation(), QPageLayout::Landscape);

  // Reopened, it shows the settings in force; Cancel keeps them.
  WithModals([&] { setup.Execute(nullptr, job.printer); }, {[&](QWidget* modal) {
               EXPECT_EQ(modal->findChild<QComboBox*>("PaperSize")->currentText(), "A5");
               EXPECT_TRUE(modal->findChild<QRadioButton*>("Landscape")->isChecked());
               // Both controls are changed before Cancel is pressed, so the checks that follow
               // show that edits reach the printer only through OK.
               choose("A4", false, "Cancel")(modal);
             }});
  EXPECT_EQ(job.printer.pageLayout().pageSize().id(), QPageSize::A5);
  EXPECT_EQ(job.printer.pageLayout().orientation(), QPageLayout::Landscape);

  job.Print({"Scroll,NotCentered,0 Pauses,Hi"}, "[new file]");
  // A5 is 148 by 210 mm, or 420 by 595 points, and landscape swaps the two. The first 13
  // characters are exactly "595 x 420 pts", which drops anything pdfinfo adds after the size.
  EXPECT_EQ(PdfInfo(job.pdf, "Page size").substr(0, 13), "595 x 420 pts") << "A5 landscape";
}
