// Print through the main window into a real PDF, read back as text.
#include <QApplication>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <filesystem>

#include "MainWindowFixture.h"
#include "ModalAnswer.h"
#include "PdfTools.h"

namespace {

TEST_F(MainWindowTest, PrintWritesTheListingWithWhatPrintSetupChose) {
  Start();
  AddLines({"Scroll,NotCentered,0 Pauses,Hi", "Open,Centered,2 Pauses,^R^HELLO$#$^G^WORLD"});
  // A name outside Latin-1, as an Open or a Save would have left it.
  const std::string name = dir_.File("\xD0\x94\xD0\xBE\xD0\xBC-\xCE\xA9.omx");  // "Дом-Ω.omx"
  Form1->FileName = name;

  // Print Setup's choice, made on the first use of the printer, stays for
  // the Print that follows.
  WithModals([] { Form1->PrintSetup1->trigger(); },
             {[](QWidget* w) {
               EXPECT_EQ(w->objectName(), "PrinterSetupDialog1");
               ClickButton(w, "Landscape");
               ClickButton(w, "OK");
             }});
  const std::string pdf = dir_.File("listing.pdf");
  Form1->Printer().setOutputFormat(QPrinter::PdfFormat);
  Form1->Printer().setOutputFileName(QString::fromStdString(pdf));

  // A machine without a printer warns first; then the print dialog, confirmed.
  bool printConfirmed = false;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible()) return;
    if (qobject_cast<QMessageBox*>(w)) {
      ClickButton(w, "OK");
    } else if (!printConfirmed && w->objectName() == "PrintDialog1") {
      printConfirmed = true;
      QTimer::singleShot(0, w, [w] { QMetaObject::invokeMethod(w, "accept"); });
    }
  });
  timer.start(20);
  Press(QKeySequence("Ctrl+P"));
  timer.stop();
  ASSERT_TRUE(printConfirmed);

  // The header and the job's title name the file as the file system does.
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find(name), std::string::npos) << text;
  EXPECT_EQ(PdfInfo(pdf, "Title"), "ORNAVEL - " + name);
  EXPECT_NE(text.find("Page 1"), std::string::npos) << text;
  EXPECT_NE(text.find("Scroll,NotCentered,0 Pauses,Hi"), std::string::npos) << text;
  EXPECT_NE(text.find("Open,Centered,2 Pauses,^R^HELLO"), std::string::npos) << text;
  EXPECT_NE(text.find("** Line 2:^G^WORLD"), std::string::npos) << text;
  EXPECT_EQ(text.find("$#$"), std::string::npos) << text;
  // Landscape: the page is wider than high.
  double width = 0, height = 0;
  ASSERT_EQ(std::sscanf(PdfInfo(pdf, "Page size").c_str(), "%lf x %lf", &width, &height), 2);
  EXPECT_GT(width, height);
}

// The dialog comes first whatever the list holds; Cancel, or OK over an empty
// list, starts no job.
TEST_F(MainWindowTest, PrintWithCancelOrAnEmptyListStartsNoJob) {
  Start();
  const std::string pdf = dir_.File("listing.pdf");
  Form1->Printer().setOutputFormat(QPrinter::PdfFormat);
  Form1->Printer().setOutputFileName(QString::fromStdString(pdf));
  for (bool empty : {true, false}) {
    SCOPED_TRACE(empty ? "empty list, OK" : "two items, Cancel");
    if (!empty) AddLines({"Scroll,NotCentered,0 Pauses,Hi", "Jump,Centered,0 Pauses,A"});
    std::vector<std::function<void(QWidget*)>> answers;
    if (QPrinterInfo::defaultPrinter().isNull())
      answers.push_back([](QWidget* w) { ClickButton(w, "OK"); });
    answers.push_back([empty](QWidget* w) {
      EXPECT_EQ(w->objectName(), "PrintDialog1");
      QTimer::singleShot(0, w, [w, empty] {
        QMetaObject::invokeMethod(w, empty ? "accept" : "reject");
      });
    });
    WithModals([] { Press(QKeySequence("Ctrl+P")); }, answers);
    EXPECT_FALSE(std::filesystem::exists(pdf));
  }
}

}  // namespace
