#pragma once
// The main window: the message list, the menu every command starts from, the
// message file commands, the editing commands, the send commands and printing.
#include <QMainWindow>
#include <memory>
#include <string>
#include <vector>

#include "ApdPort.h"
#include "FileDialog.h"
#include "Ornprint.h"
#include "QtEventPump.h"
#include "Transmitter.h"
#include "TxBuffer.h"
#include "ui_Ornmain.h"

class QAction;
class QListWidget;
class QPainter;
class QPrinter;

// What FileName holds while the message has no file.
inline constexpr const char* NewFileName = "[new file]";
inline constexpr const char* MainCaptionPrefix = "Ornavel Double-line Message Editor V2.0 -- ";

class TForm1 : public QMainWindow, private Ui::TForm1 {
  Q_OBJECT
 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // The designer's components, under their designer names.
  using Ui::TForm1::MainMenu1;
  using Ui::TForm1::File1;
  using Ui::TForm1::New1;
  using Ui::TForm1::Open1;
  using Ui::TForm1::Save1;
  using Ui::TForm1::SaveAs1;
  using Ui::TForm1::N1;
  using Ui::TForm1::Print1;
  using Ui::TForm1::PrintSetup1;
  using Ui::TForm1::Edit1;
  using Ui::TForm1::EditSelection1;
  using Ui::TForm1::DeleteSelection1;
  using Ui::TForm1::InsertNew1;
  using Ui::TForm1::AddNew1;
  using Ui::TForm1::Send1;
  using Ui::TForm1::Configuration1;
  using Ui::TForm1::SendMessage1;
  using Ui::TForm1::N2;
  using Ui::TForm1::SetupFlashRate1;
  using Ui::TForm1::SetupScrollRate1;
  using Ui::TForm1::N3;
  using Ui::TForm1::SendDateTime1;
  using Ui::TForm1::Scheduler1;
  using Ui::TForm1::ListBox1;

  // The path of the file the message was last opened from or saved to, as the
  // file dialog returned it; NewFileName while it has none.
  std::string FileName;
  // True while the message has changes that are not saved.
  bool Modified = false;
  // Every frame is built here before it goes to the port.
  TTxBuffer TxBuffer;

  TApdWinsockPort ApdComPort1;
  TFileDialog OpenDialog1{TFileDialog::Open, "OpenDialog1"};
  TFileDialog SaveDialog1{TFileDialog::Save, "SaveDialog1"};
  TPrintDialog PrintDialog1;
  TPrinterSetupDialog PrinterSetupDialog1;
  // One printer for the run, so what Print Setup chooses is what Print uses.
  // Made on first use: making it loads the print system, which may have to
  // reach a print server, and start-up must not wait on that.
  QPrinter& Printer();

  // Creation, paint and destruction work; run by the constructor, the paint
  // path and the destructor.
  void FormCreate(QObject* Sender);
  void FormPaint(QObject* Sender);
  void FormDestroy(QObject* Sender);
  // Asks to save unsaved changes; CanClose tells whether the window may close.
  void FormCloseQuery(QObject* Sender, bool& CanClose);

  // File menu.
  void New1Click(QObject* Sender);
  void Open1Click(QObject* Sender);
  void Save1Click(QObject* Sender);
  void SaveAs1Click(QObject* Sender);
  void PrintSetup1Click(QObject* Sender);
  void Print1Click(QObject* Sender);
  // True when the message was written to its file; false when the choice of
  // a name was cancelled (nothing changed then).
  bool SaveDocument();

  // Edit menu and the list.
  void EditSelection1Click(QObject* Sender);
  void DeleteSelection1Click(QObject* Sender);
  void InsertNew1Click(QObject* Sender);
  void AddNew1Click(QObject* Sender);
  void ListBox1DblClick(QObject* Sender);
  void ListBox1MeasureItem(QListWidget* Control, int Index, int& Height);
  void ListBox1DrawItem(QListWidget* Control, int Index, const QRect& Rect, bool Selected,
                        QPainter& Canvas);

  // Send menu and the scheduler.
  void Configuration1Click(QObject* Sender);
  void SendMessage1Click(QObject* Sender);
  void SetupFlashRate1Click(QObject* Sender);
  void SetupScrollRate1Click(QObject* Sender);
  void SendDateTime1Click(QObject* Sender);
  void Scheduler1Click(QObject* Sender);

  // The message: one stored block line per list item.
  std::vector<std::string> Items() const;
  // The selected item, -1 when none.
  int ItemIndex() const;
  void SetItemIndex(int index);
  // True while a frame is being sent.
  bool SendBusy() const { return SignLink.Busy(); }

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  class TMainSendUi : public TSendUi {
   public:
    explicit TMainSendUi(TForm1& form) : form_(form) {}
    void ShowSendingWindow() override;
    void HideSendingWindow() override;
    void ShowMessage(const std::string& text) override;

   private:
    TForm1& form_;
  };

  void WireActions();
  // The question before unsaved changes are dropped: Stop (Cancel, or a save
  // that did not happen), GoOn (No), Saved (Yes, and the save was made).
  enum class TSavePrompt { Stop, GoOn, Saved };
  TSavePrompt AskToSave();
  // Brings the caption up to date (through the paint path).
  void Repaint();
  // The commands a send must not overlap: the five send commands and
  // Configuration.
  std::vector<QAction*> SendCommands() const;
  void SetSendCommandsEnabled(bool on);
  // The send sequence around `build` (nullptr: the frame is in TxBuffer
  // already); a close asked for during the send happens once it has ended.
  void RunSend(const std::function<bool(TTxBuffer&)>& build);
  void SetItem(int index, const std::string& line);
  std::string Item(int index) const;

  std::unique_ptr<QPrinter> printer_;
  TQtEventPump pump_;
  TMainSendUi sendUi_{*this};
  TSignLink SignLink{ApdComPort1, pump_, sendUi_};
  bool closePending_ = false;
};

extern TForm1* Form1;

// Makes the eight windows, each once into its global, in the order the
// program needs: the main window first and complete (settings loaded, port
// configured) before any other exists.
void CreateForms();
// The program's start: the main window is made, shown and drawn first, then
// the other seven (each in the same order as CreateForms); no input is handled
// meanwhile. Waits at most `firstFrameBoundMs` for the first frame.
void StartForms(int firstFrameBoundMs);
// Frees them again, the main window last (which frees the shared objects).
void DestroyForms();
