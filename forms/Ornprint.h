#pragma once
// Printing the message as a paged listing of its stored lines, the print and
// printer-setup dialogs, and the print job. The page layout is a plain function
// over a drawing surface, so it can be checked without a printer.
#include <functional>
#include <string>

class QFont;
class QPrinter;
class QWidget;

// The drawing surface the listing is laid out on (a printer page, or a
// recorder in tests). Coordinates are device pixels, (0, 0) the top left
// corner of the printable area; a text is placed by its top left corner.
// Texts are single-byte sign text, but for the file name in the header, which
// is a path in the file system's encoding.
class TPrintSurface {
 public:
  virtual ~TPrintSurface() = default;
  virtual int TextWidth(const std::string& s) = 0;
  virtual int TextHeight(const std::string& s) = 0;
  virtual void TextOut(int x, int y, const std::string& s) = 0;
  virtual int NameWidth(const std::string& path) = 0;
  virtual void NameOut(int x, int y, const std::string& path) = 0;
  virtual void NewPage() = 0;    // ends the page, begins the next
  virtual int PageNumber() = 0;  // 1 on the first page
};

// Lays the listing out on `surface`, whose printable area is pageWidth x
// pageHeight: a header (file name centred, "Page N" at the right) on every
// page that gets an item, one row per item h + 10 apart (h the height of "D"),
// a line-2 text on a row of its own after "** Line 2:", and a new page when
// the next row's top Y has Y + h + 30 > pageHeight. `count` is asked afresh at
// every test, and `item(i)` only when item i is printed, so the list may
// change while a job runs. An empty list draws nothing.
void LayOutListing(TPrintSurface& surface, int pageWidth, int pageHeight,
                   const std::function<int()>& count, const std::function<std::string(int)>& item,
                   const std::string& fileName);

// The print dialog: the choice of printer and its settings, no page range, no
// selection; printing to a PDF file is offered only where the machine has no
// printer. When no default printer is set up a warning box comes first.
// The dialog's object name is "PrintDialog1". True on OK.
class TPrintDialog {
 public:
  bool Execute(QWidget* parent, QPrinter& printer);
};

// The printer setup dialog (object name "PrinterSetupDialog1"): printer, paper
// size and orientation. What is confirmed is written into `printer`, so it
// stays for the run when the caller keeps one QPrinter; Cancel changes nothing.
class TPrinterSetupDialog {
 public:
  void Execute(QWidget* parent, QPrinter& printer);
};

// The job: title "ORNAVEL - " + fileName, the print font = the list's font
// (face, style, size in points, scaled to the printer), the listing laid out
// over the printer's pages. fileName is a path as the file system names it.
// The stored text is printed one glyph per character, so a reader of the
// page gets the characters of the file back. An empty list prints nothing and
// starts no job.
// Errors of the printing system throw EPlatformError.
void PrintListing(QPrinter& printer, const QFont& listFont, const std::function<int()>& count,
                  const std::function<std::string(int)>& item, const std::string& fileName);
