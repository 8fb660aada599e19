// Print through the main window into a real PDF, read back as text.
#include <QApplication>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTest>
#include <QTimer>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "MainWindowFixture.h"
#include "ModalAnswer.h"

namespace {

std::string Run(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string text;
  if (!pipe) return text;
  std::array<char, 4096> buf{};
  std::size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), pipe.get())) > 0) text.append(buf.data(), n);
  return text;
}

std::string PdfText(const std::string& pdf) {
  std::string text = Run("pdftotext -layout '" + pdf + "' -");
  // The font may set "fi" as one ligature glyph; read it as its letters.
  for (std::size_t at; (at = text.find("\xEF\xAC\x81")) != std::string::npos;)
    text.replace(at, 3, "fi");
  return text;
}

// True when the first page of the PDF is wider than high.
bool Landscape(const std::string& pdf) {
  const std::string info = Run("pdfinfo '" + pdf + "'");
  double w = 0, h = 0;
  const std::size_t at = info.find("Page size:");
  if (at == std::string::npos) return false;
  std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &w, &h);
  return w > h;
}

TEST_F(MainWindowTest, PrintWritesTheListingWithWhatPrintSetupChose) {
  Start();
  AddLines({"Scroll,NotCentered,0 Pauses,Hi", "Open,Centered,2 Pauses,^R^HELLO$#$^G^WORLD"});
  const std::string pdf = dir_.File("listing.pdf");
  Form1->Printer().setOutputFormat(QPrinter::PdfFormat);
  Form1->Printer().setOutputFileName(QString::fromStdString(pdf));

  // Print Setup's choice stays for the Print that follows.
  WithModals([] { Form1->PrintSetup1->trigger(); },
             {[](QWidget* w) {
               EXPECT_EQ(w->objectName(), "PrinterSetupDialog1");
               ClickButton(w, "Landscape");
               ClickButton(w, "OK");
             }});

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

  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("[new file]"), std::string::npos) << text;
  EXPECT_NE(text.find("Page 1"), std::string::npos) << text;
  EXPECT_NE(text.find("Scroll,NotCentered,0 Pauses,Hi"), std::string::npos) << text;
  EXPECT_NE(text.find("Open,Centered,2 Pauses,^R^HELLO"), std::string::npos) << text;
  EXPECT_NE(text.find("** Line 2:^G^WORLD"), std::string::npos) << text;
  EXPECT_EQ(text.find("$#$"), std::string::npos) << text;
  EXPECT_TRUE(Landscape(pdf));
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
