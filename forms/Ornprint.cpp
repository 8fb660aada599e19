#include "Ornprint.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <string_view>
#include <vector>

#include "Dialogs.h"
#include "Errors.h"
#include "FileDialog.h"

namespace {

QString Latin1(const std::string& s) {
  return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// A path is not sign text: it is shown as the file system names it.
QString PathText(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

constexpr std::string_view Separator = "$#$";
constexpr std::string_view Line2Label = "** Line 2:";
constexpr std::size_t MaxLine2 = 255;

// What the print dialog shows for the PDF writer on a machine without a
// printer; the setup dialog uses the same words for the same choice.
const char* const PdfPrinterText = "Print to File (PDF)";

}  // namespace

void LayOutListing(TPrintSurface& surface, int pageWidth, int pageHeight,
                   const std::function<int()>& count, const std::function<std::string(int)>& item,
                   const std::string& fileName) {
  if (count() <= 0) return;
  const int h = surface.TextHeight("D");
  const int step = h + 10;
  bool newPage = true;
  int y = 0;
  int i = 0;
  do {
    if (newPage) {
      newPage = false;
      y = step;
      surface.NameOut(pageWidth / 2 - surface.NameWidth(fileName) / 2, 0, fileName);
      const std::string label = "Page " + std::to_string(surface.PageNumber());
      surface.TextOut(pageWidth - surface.TextWidth(label) - 2, 0, label);
    }
    const std::string t = item(i);
    const std::size_t k = t.find(Separator);
    if (k == std::string::npos) {
      surface.TextOut(0, y, t);
      y += step;
    } else {
      surface.TextOut(0, y, t.substr(0, k));
      y += step;
      surface.TextOut(0, y, std::string(Line2Label) + t.substr(k + Separator.size(), MaxLine2));
      y += step;
    }
    ++i;
    // The reserve below the next row is h + 30 whatever that item turns out
    // to be: a two-line item that passes may run past the bottom.
    if (i < count() && y + h + 30 > pageHeight) {
      surface.NewPage();
      newPage = true;
    }
  } while (i < count());
}

namespace {

// A printer page under a QPainter whose font is already set.
class TPainterSurface : public TPrintSurface {
 public:
  TPainterSurface(QPainter& painter, QPrinter& printer) : painter_(painter), printer_(printer) {}

  int TextWidth(const std::string& s) override {
    return painter_.fontMetrics().horizontalAdvance(Latin1(s));
  }
  // The height of the font (ascent and descent) whatever the text.
  int TextHeight(const std::string&) override { return painter_.fontMetrics().height(); }
  void TextOut(int x, int y, const std::string& s) override { DrawAt(x, y, Latin1(s)); }
  int NameWidth(const std::string& path) override {
    return painter_.fontMetrics().horizontalAdvance(PathText(path));
  }
  void NameOut(int x, int y, const std::string& path) override { DrawAt(x, y, PathText(path)); }
  void NewPage() override {
    if (!printer_.newPage()) throw EPlatformError("Printing failed");
    ++page_;
  }
  int PageNumber() override { return page_; }

 private:
  void DrawAt(int x, int y, const QString& text) {
    painter_.drawText(QPoint(x, y + painter_.fontMetrics().ascent()), text);
  }

  QPainter& painter_;
  QPrinter& printer_;
  int page_ = 1;
};

// The list's font as the printer must draw it: a pixel size is taken at the
// screen's 96 dpi and turned into points, which the painter then scales to the
// printer's resolution.
// Shaping is left out where the script can do without it: the face would
// join "fi" and "fl" into ligature glyphs, and the page would no longer hold
// the stored characters.
QFont PrintFont(const QFont& listFont) {
  QFont font(listFont);
  if (listFont.pointSizeF() <= 0 && listFont.pixelSize() > 0)
    font.setPointSizeF(listFont.pixelSize() * 72.0 / 96.0);
  font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
  return font;
}

}  // namespace

void PrintListing(QPrinter& printer, const QFont& listFont, const std::function<int()>& count,
                  const std::function<std::string(int)>& item, const std::string& fileName) {
  if (count() <= 0) return;
  printer.setDocName(QStringLiteral("ORNAVEL - ") + PathText(fileName));
  QPainter painter;
  if (!painter.begin(&printer)) {
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
      throw EPlatformError("Cannot create file " +
                          QFile::encodeName(printer.outputFileName()).toStdString());
    throw EPlatformError("Printer selected is not valid");
  }
  painter.setFont(PrintFont(listFont));
  painter.setPen(Qt::black);
  TPainterSurface surface(painter, printer);
  LayOutListing(surface, printer.width(), printer.height(), count, item, fileName);
  if (!painter.end() || printer.printerState() == QPrinter::Error)
    throw EPlatformError("Printing failed");
}

namespace {

// Qt's dialog on a CUPS system shows its "Print range" box whatever the
// options say, for the server to pick the pages: a range from and to, a list
// of pages, odd or even pages. The listing always prints whole, so the box
// goes. Qt shows it again each time the dialog is shown; it is hidden after.
//
// The button that browses for the output file opens the program's own file
// dialog instead of Qt's: Qt's reads the files it lists to tell their types,
// and one that never ends a read would hang the program. It does what Qt's
// did: starts at the name in the box, asks no question of its own (the print
// dialog asks before it overwrites), and puts the name taken in the box with
// the PDF writer chosen.
class TWholeListingPrintDialog : public QPrintDialog {
 public:
  TWholeListingPrintDialog(QPrinter* printer, QWidget* parent) : QPrintDialog(printer, parent) {
    auto* browse = findChild<QAbstractButton*>(QStringLiteral("fileBrowser"));
    auto* output = findChild<QLineEdit*>(QStringLiteral("filename"));
    if (!browse || !output) return;
    QObject::disconnect(browse, &QAbstractButton::clicked, nullptr, nullptr);
    QObject::connect(browse, &QAbstractButton::clicked, this, [this, output] {
      Guarded([&] {
        TFileDialog files(TFileDialog::Save, "PrintToFileDialog");
        files.Title = "Print To File ...";
        files.FileName = QFile::encodeName(output->text()).toStdString();
        if (!files.Execute(this)) return;
        output->setText(PathText(files.FileName));
        if (auto* printers = findChild<QComboBox*>(QStringLiteral("printers")))
          printers->setCurrentIndex(printers->count() - 1);  // Qt lists the PDF writer last
      });
    });
  }
  void setVisible(bool visible) override {
    QPrintDialog::setVisible(visible);
    if (!visible) return;
    if (auto* range = findChild<QWidget*>(QStringLiteral("gbPrintRange"))) range->hide();
  }
};

}  // namespace

bool TPrintDialog::Execute(QWidget* parent, QPrinter& printer) {
  if (QPrinterInfo::defaultPrinter().isNull()) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Print"),
                    QStringLiteral("No default printer is set up."), QMessageBox::Ok, parent);
    box.exec();
  }
  TWholeListingPrintDialog dialog(&printer, parent);
  dialog.setObjectName(QStringLiteral("PrintDialog1"));
  QAbstractPrintDialog::PrintDialogOptions options =
      QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize;
  if (QPrinterInfo::availablePrinterNames().isEmpty()) options |= QAbstractPrintDialog::PrintToFile;
  dialog.setOptions(options);
  return dialog.exec() == QDialog::Accepted;
}

namespace {

// Paper sizes offered for the PDF writer, which takes any size.
std::vector<QPageSize> PdfPageSizes() {
  std::vector<QPageSize> sizes;
  for (QPageSize::PageSizeId id :
       {QPageSize::A4, QPageSize::Letter, QPageSize::Legal, QPageSize::A3, QPageSize::A5,
        QPageSize::B5, QPageSize::Executive, QPageSize::Tabloid})
    sizes.emplace_back(id);
  return sizes;
}

class TPrinterSetupForm {
 public:
  TPrinterSetupForm(QWidget* parent, const QPrinter& printer) : dialog_(parent) {
    dialog_.setObjectName(QStringLiteral("PrinterSetupDialog1"));
    dialog_.setWindowTitle(QStringLiteral("Print Setup"));
    auto* layout = new QVBoxLayout(&dialog_);

    auto* printerBox = new QGroupBox(QStringLiteral("Printer"), &dialog_);
    auto* printerForm = new QFormLayout(printerBox);
    PrinterName = new QComboBox(printerBox);
    PrinterName->setObjectName(QStringLiteral("PrinterName"));
    printerForm->addRow(QStringLiteral("&Name:"), PrinterName);
    layout->addWidget(printerBox);

    auto* paperBox = new QGroupBox(QStringLiteral("Paper"), &dialog_);
    auto* paperForm = new QFormLayout(paperBox);
    PaperSize = new QComboBox(paperBox);
    PaperSize->setObjectName(QStringLiteral("PaperSize"));
    paperForm->addRow(QStringLiteral("Si&ze:"), PaperSize);
    layout->addWidget(paperBox);

    auto* orientationBox = new QGroupBox(QStringLiteral("Orientation"), &dialog_);
    auto* orientationLayout = new QVBoxLayout(orientationBox);
    Portrait = new QRadioButton(QStringLiteral("P&ortrait"), orientationBox);
    Portrait->setObjectName(QStringLiteral("Portrait"));
    Landscape = new QRadioButton(QStringLiteral("L&andscape"), orientationBox);
    Landscape->setObjectName(QStringLiteral("Landscape"));
    orientationLayout->addWidget(Portrait);
    orientationLayout->addWidget(Landscape);
    layout->addWidget(orientationBox);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog_);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog_, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog_, &QDialog::reject);
    layout->addWidget(buttons);

    const QStringList names = QPrinterInfo::availablePrinterNames();
    for (const QString& name : names) PrinterName->addItem(name);
    if (names.isEmpty() || printer.outputFormat() == QPrinter::PdfFormat)
      PrinterName->addItem(QString::fromLatin1(PdfPrinterText));
    if (printer.outputFormat() == QPrinter::PdfFormat)
      PrinterName->setCurrentIndex(PrinterName->count() - 1);
    else
      PrinterName->setCurrentIndex(
          std::max(0, static_cast<int>(names.indexOf(printer.printerName()))));

    current_ = printer.pageLayout().pageSize();
    FillPaperSizes();
    QObject::connect(PrinterName, &QComboBox::currentIndexChanged, &dialog_,
                     [this](int) { Guarded([this] { FillPaperSizes(); }); });

    const bool landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    Landscape->setChecked(landscape);
    Portrait->setChecked(!landscape);
  }

  int Exec() { return dialog_.exec(); }

  // Writes what was chosen into the printer: the printer first, as a change of
  // printer brings that printer's own page defaults with it.
  void Apply(QPrinter& printer) const {
    if (IsPdf()) {
      printer.setOutputFormat(QPrinter::PdfFormat);
    } else if (printer.outputFormat() != QPrinter::NativeFormat ||
               printer.printerName() != PrinterName->currentText()) {
      printer.setPrinterName(PrinterName->currentText());
    }
    const int i = PaperSize->currentIndex();
    if (i >= 0 && i < static_cast<int>(sizes_.size())) printer.setPageSize(sizes_[i]);
    printer.setPageOrientation(Landscape->isChecked() ? QPageLayout::Landscape
                                                      : QPageLayout::Portrait);
  }

  QComboBox* PrinterName;
  QComboBox* PaperSize;
  QRadioButton* Portrait;
  QRadioButton* Landscape;

 private:
  bool IsPdf() const { return PrinterName->currentText() == QString::fromLatin1(PdfPrinterText); }

  // The sizes of the chosen printer; the size shown stays when the printer has
  // it, else the first is taken.
  void FillPaperSizes() {
    if (PaperSize->currentIndex() >= 0 &&
        PaperSize->currentIndex() < static_cast<int>(sizes_.size()))
      current_ = sizes_[PaperSize->currentIndex()];
    sizes_.clear();
    if (IsPdf()) {
      sizes_ = PdfPageSizes();
    } else {
      for (const QPageSize& s :
           QPrinterInfo::printerInfo(PrinterName->currentText()).supportedPageSizes())
        sizes_.push_back(s);
      if (sizes_.empty()) sizes_ = PdfPageSizes();
    }
    int selected = -1;
    for (std::size_t i = 0; i < sizes_.size(); ++i)
      if (sizes_[i].isEquivalentTo(current_)) selected = static_cast<int>(i);
    if (selected < 0 && IsPdf() && current_.isValid()) {
      // A size of the printer's own that the list lacks is kept as it is.
      sizes_.insert(sizes_.begin(), current_);
      selected = 0;
    }
    QSignalBlocker block(PaperSize);
    PaperSize->clear();
    for (const QPageSize& s : sizes_) PaperSize->addItem(s.name());
    PaperSize->setCurrentIndex(selected < 0 ? 0 : selected);
  }

  QPageSize current_;
  std::vector<QPageSize> sizes_;
  // Last, so the controls go before the state their signals read.
  TModalDialog dialog_;
};

}  // namespace

void TPrinterSetupDialog::Execute(QWidget* parent, QPrinter& printer) {
  TPrinterSetupForm form(parent, printer);
  if (form.Exec() == mrOk) form.Apply(printer);
}
