#include "Ornmain.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QSessionManager>
#include <QGuiApplication>
#include <ctime>

#include "Dialogs.h"
#include "FirstFrame.h"
#include "Frames.h"
#include "ListView.h"
#include "MessageFile.h"
#include "OrnGlob.h"
#include "Ornblock.h"
#include "Orncomm.h"
#include "Ornflash.h"
#include "Ornscrl.h"
#include "Ornsd.h"
#include "Ornsend.h"
#include "Placement.h"
#include "Schdlg.h"

TForm1* Form1 = nullptr;

namespace {

QString Latin1(const std::string& s) {
  return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

std::string Bytes(const QString& s) {
  const QByteArray b = s.toLatin1();
  return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

// The letters a caption marks with "&", in order ("&&" is an ampersand).
QString MarkedLetters(const QString& caption) {
  QString letters;
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != u'&') continue;
    ++i;
    if (caption[i] != u'&') letters += caption[i].toUpper();
  }
  return letters;
}

// A Qt menu takes only the first letter a caption marks for its access key;
// "&Print S&etup..." marks two. This answers the later ones, for a letter that
// no entry of the menu has first (those stay Qt's) and one entry marks: the
// entry is made current and chosen as Enter chooses it, so the menus close
// and the command runs as for any access key.
class TLaterAccessKeys : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    auto* menu = qobject_cast<QMenu*>(watched);
    if (!menu || e->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(e);
    // The keys Qt's own search in an open menu takes.
    const Qt::KeyboardModifiers mods = key->modifiers();
    if ((mods != Qt::NoModifier && mods != Qt::AltModifier && mods != Qt::ShiftModifier) ||
        key->text().size() != 1)
      return false;
    const QChar letter = key->text()[0].toUpper();
    QAction* found = nullptr;
    for (QAction* action : menu->actions()) {
      if (!action->isVisible() || action->isSeparator()) continue;
      const QString letters = MarkedLetters(action->text());
      if (letters.isEmpty()) continue;
      if (letters[0] == letter) return false;
      if (letters.indexOf(letter, 1) < 0) continue;
      if (found) return false;
      found = action;
    }
    if (!found || !found->isEnabled()) return false;
    menu->setActiveAction(found);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &enter);
    return true;
  }
};

constexpr const char* MessageFileFilter = "Ornavel Message Files|*.omx";
constexpr const char* MessageFileExt = "omx";
constexpr const char* DeleteQuestion = "Are you sure you wish to delete the selection?";

}  // namespace

// ---- Creation and destruction ------------------------------------------------

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent) {
  setupUi(this);
  // Designer fonts carry point sizes only; the window's font is given in pixels.
  QFont font(QStringLiteral("System"));
  font.setPixelSize(13);
  setFont(font);
  // Set on the list too, so a style's own list font cannot override it: the
  // list, its items and the printed listing all use the window's font.
  ListBox1->setFont(font);
  ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The frame is the window system's: the window is sized so that the list
  // below the menu bar gets its 514 x 336.
  resize(514, 336 + MainMenu1->sizeHint().height());
  KeepCentredOnScreen(this, TCentring::FirstShow);
  N1->setSeparator(true);
  N2->setSeparator(true);
  N3->setSeparator(true);

  ApdComPort1.SetWsPort("telnet");

  OpenDialog1.Filter = MessageFileFilter;
  OpenDialog1.DefaultExt = MessageFileExt;
  OpenDialog1.PathMustExist = true;
  OpenDialog1.FileMustExist = true;
  SaveDialog1.Filter = MessageFileFilter;
  SaveDialog1.DefaultExt = MessageFileExt;
  SaveDialog1.OverwritePrompt = true;
  SaveDialog1.PathMustExist = true;
  SaveDialog1.CreatePrompt = true;

  ListBox1->setItemDelegate(new TListBoxDelegate(
      [this](int index) {
        int height = 16;
        Guarded([&] { ListBox1MeasureItem(ListBox1, index, height); });
        return height;
      },
      [this](QPainter& p, const QRect& rect, int index, bool selected) {
        Guarded([&] { ListBox1DrawItem(ListBox1, index, rect, selected, p); });
      },
      ListBox1));
  ListBox1->viewport()->installEventFilter(this);

  auto* laterKeys = new TLaterAccessKeys(this);
  for (QMenu* menu : {File1, Edit1, Send1}) menu->installEventFilter(laterKeys);

  WireActions();
  // At log-off or shut-down the session manager asks whether the program may
  // end: the same question as closing the window, and a refusal (or a send
  // under way) keeps the session from ending with the changes unsaved.
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
    Guarded([&] {
      bool canClose = !Modified && !SignLink.Busy();
      if (!canClose && !SignLink.Busy() && manager.allowsInteraction()) {
        FormCloseQuery(this, canClose);
        manager.release();
      }
      if (!canClose) manager.cancel();
    });
  });
  Guarded([this] { FormCreate(this); });
}

TForm1::~TForm1() { FormDestroy(this); }

void TForm1::WireActions() {
  const auto wire = [this](QAction* action, void (TForm1::*handler)(QObject*)) {
    connect(action, &QAction::triggered, this,
            [this, handler] { Guarded([this, handler] { (this->*handler)(this); }); });
  };
  wire(New1, &TForm1::New1Click);
  wire(Open1, &TForm1::Open1Click);
  wire(Save1, &TForm1::Save1Click);
  wire(SaveAs1, &TForm1::SaveAs1Click);
  wire(Print1, &TForm1::Print1Click);
  wire(PrintSetup1, &TForm1::PrintSetup1Click);
  wire(EditSelection1, &TForm1::EditSelection1Click);
  wire(DeleteSelection1, &TForm1::DeleteSelection1Click);
  wire(InsertNew1, &TForm1::InsertNew1Click);
  wire(AddNew1, &TForm1::AddNew1Click);
  wire(Configuration1, &TForm1::Configuration1Click);
  wire(SendMessage1, &TForm1::SendMessage1Click);
  wire(SetupFlashRate1, &TForm1::SetupFlashRate1Click);
  wire(SetupScrollRate1, &TForm1::SetupScrollRate1Click);
  wire(SendDateTime1, &TForm1::SendDateTime1Click);
  wire(Scheduler1, &TForm1::Scheduler1Click);
}

void TForm1::FormCreate(QObject*) {
  CommSettings = new TBComm;
  SendBlock = new TBlock;
  EditBlock = new TBlock;
  FileName = NewFileName;
  Modified = false;
  CommSettings->LoadSettings();
  SignLink.ConfigureAtStart(*CommSettings);
}

void TForm1::FormDestroy(QObject*) {
  delete CommSettings;
  CommSettings = nullptr;
  delete SendBlock;
  SendBlock = nullptr;
  delete EditBlock;
  EditBlock = nullptr;
}

// ---- Caption ---------------------------------------------------------------------

void TForm1::FormPaint(QObject*) {
  // FileName is a file-system name (as the file dialog gave it), not sign
  // text: it is shown in the file system's encoding.
  QString text = QString::fromLatin1(MainCaptionPrefix) +
                 QFile::decodeName(QByteArray::fromStdString(FileName));
  if (Modified) text += QStringLiteral(" *");
  // The caption is plain text, but Qt takes "[*]" in a title for the place of
  // its own modified mark and drops it; doubled, it shows as itself.
  text.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  if (windowTitle() != text) setWindowTitle(text);
}

void TForm1::Repaint() { update(); }

bool TForm1::event(QEvent* e) {
  // The list covers the whole client area, so the window itself may never get
  // a paint event of its own; every repaint of the window passes through its
  // update request, and the caption follows there.
  if (e->type() == QEvent::UpdateRequest) Guarded([this] { FormPaint(this); });
  return QMainWindow::event(e);
}

void TForm1::paintEvent(QPaintEvent* e) {
  Guarded([this] { FormPaint(this); });
  QMainWindow::paintEvent(e);
}

void TForm1::closeEvent(QCloseEvent* e) {
  e->ignore();
  Guarded([&] {
    if (SignLink.Busy()) {
      // Closing now would pull the port and the windows from under the send.
      closePending_ = true;
      return;
    }
    bool canClose = false;
    FormCloseQuery(this, canClose);
    if (canClose) e->accept();
  });
}

bool TForm1::eventFilter(QObject* watched, QEvent* e) {
  // Only the left button's double-click edits the block; the other buttons'
  // stay the list's.
  if (watched == ListBox1->viewport() && e->type() == QEvent::MouseButtonDblClick &&
      static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
    Guarded([this] { ListBox1DblClick(ListBox1); });
    return true;
  }
  return QMainWindow::eventFilter(watched, e);
}

// ---- The list ----------------------------------------------------------------------

std::string TForm1::Item(int index) const { return Bytes(ListBox1->item(index)->text()); }

void TForm1::SetItem(int index, const std::string& line) {
  ListBox1->item(index)->setText(Latin1(line));
  // The new line may have gained or lost its line 2: measure it again.
  ListBox1->doItemsLayout();
}

std::vector<std::string> TForm1::Items() const {
  std::vector<std::string> items;
  const int n = ListBox1->count();
  items.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) items.push_back(Item(i));
  return items;
}

int TForm1::ItemIndex() const {
  // The current row alone does not count: the list makes its first row
  // current on focus without selecting it.
  const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
  return selected.isEmpty() ? -1 : ListBox1->row(selected.front());
}

void TForm1::SetItemIndex(int index) {
  if (index < 0 || index >= ListBox1->count()) {
    ListBox1->clearSelection();
    ListBox1->setCurrentRow(-1);
    return;
  }
  ListBox1->setCurrentRow(index);
}

void TForm1::ListBox1MeasureItem(QListWidget*, int Index, int& Height) {
  Height = ListItemHeight(Item(Index));
}

void TForm1::ListBox1DrawItem(QListWidget* Control, int Index, const QRect& Rect, bool Selected,
                              QPainter& Canvas) {
  DrawListItem(Canvas, Rect, Item(Index), Selected, Control->palette());
}

// ---- File commands ---------------------------------------------------------------

TForm1::TSavePrompt TForm1::AskToSave() {
  switch (ConfirmYesNoCancel("Do you wish to save " + FileName + "?")) {
    case mrYes:
      return SaveDocument() ? TSavePrompt::Saved : TSavePrompt::Stop;
    case mrNo:
      return TSavePrompt::GoOn;
    default:
      return TSavePrompt::Stop;
  }
}

bool TForm1::SaveDocument() {
  if (FileName == NewFileName) {
    if (!SaveDialog1.Execute(this)) return false;
    FileName = SaveDialog1.FileName;
  }
  WriteMessageFile(FileName, Items());
  Modified = false;
  return true;
}

void TForm1::New1Click(QObject*) {
  if (Modified && AskToSave() == TSavePrompt::Stop) return;
  FileName = NewFileName;
  Modified = false;
  ListBox1->clear();
  Repaint();
}

void TForm1::Open1Click(QObject*) {
  bool saved = false;
  if (Modified) {
    const TSavePrompt answer = AskToSave();
    if (answer == TSavePrompt::Stop) return;
    saved = answer == TSavePrompt::Saved;
  }
  if (!OpenDialog1.Execute(this)) {
    if (saved) Repaint();
    return;
  }
  FileName = OpenDialog1.FileName;
  Modified = false;
  ListBox1->clear();
  QStringList lines;
  for (const std::string& line : ReadMessageFile(FileName)) lines.push_back(Latin1(line));
  ListBox1->addItems(lines);
  Repaint();
}

void TForm1::Save1Click(QObject*) {
  SaveDocument();
  Repaint();
}

void TForm1::SaveAs1Click(QObject*) {
  if (!SaveDialog1.Execute(this)) return;
  FileName = SaveDialog1.FileName;
  WriteMessageFile(FileName, Items());
  Modified = false;
  Repaint();
}

void TForm1::FormCloseQuery(QObject*, bool& CanClose) {
  CanClose = false;
  if (!Modified) {
    CanClose = true;
    return;
  }
  CanClose = AskToSave() != TSavePrompt::Stop;
}

QPrinter& TForm1::Printer() {
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

void TForm1::PrintSetup1Click(QObject*) { PrinterSetupDialog1.Execute(this, Printer()); }

void TForm1::Print1Click(QObject*) {
  if (!PrintDialog1.Execute(this, Printer())) return;
  if (ListBox1->count() == 0) return;
  PrintListing(
      Printer(), ListBox1->font(), [this] { return ListBox1->count(); },
      [this](int i) { return Item(i); }, FileName);
}

// ---- Editing commands --------------------------------------------------------------

void TForm1::AddNew1Click(QObject*) {
  for (;;) {
    EditBlock->Line1.clear();
    EditBlock->Line2.clear();
    if (BEDlg->exec() != mrOk) return;
    ListBox1->addItem(Latin1(EditBlock->FormatLine()));
    Modified = true;
    Repaint();
  }
}

void TForm1::InsertNew1Click(QObject*) {
  const int index = ItemIndex();
  if (index < 0) return;
  EditBlock->Line1.clear();
  EditBlock->Line2.clear();
  if (BEDlg->exec() != mrOk) return;
  ListBox1->insertItem(index, Latin1(EditBlock->FormatLine()));
  // The new block takes the place of the one it went before, selection included.
  SetItemIndex(index);
  Modified = true;
  Repaint();
}

void TForm1::EditSelection1Click(QObject*) {
  const int index = ItemIndex();
  if (index < 0) return;
  EditBlock->ParseLine(Item(index));
  if (BEDlg->exec() != mrOk) return;
  SetItem(index, EditBlock->FormatLine());
  Modified = true;
  Repaint();
}

void TForm1::ListBox1DblClick(QObject* Sender) { EditSelection1Click(Sender); }

void TForm1::DeleteSelection1Click(QObject*) {
  const int index = ItemIndex();
  if (index < 0) return;
  if (WarningOkCancel(DeleteQuestion) != mrOk) return;
  delete ListBox1->takeItem(index);
  // The block that moved up into the place is selected, else the new last one,
  // so Del can be pressed again at once.
  const int count = ListBox1->count();
  SetItemIndex(index < count ? index : count - 1);
  Modified = true;
  Repaint();
}

// ---- Send commands -----------------------------------------------------------------

std::vector<QAction*> TForm1::SendCommands() const {
  return {Configuration1, SendMessage1, SetupFlashRate1, SetupScrollRate1, SendDateTime1,
          Scheduler1};
}

void TForm1::SetSendCommandsEnabled(bool on) {
  for (QAction* a : SendCommands()) a->setEnabled(on);
}

void TForm1::TMainSendUi::ShowSendingWindow() {
  form_.SetSendCommandsEnabled(false);
  if (SendData1) {
    SendData1->show();
    SendData1->raise();
  }
}

void TForm1::TMainSendUi::HideSendingWindow() {
  if (SendData1) SendData1->hide();
  form_.SetSendCommandsEnabled(true);
}

void TForm1::TMainSendUi::ShowMessage(const std::string& text) { ::ShowMessage(text); }

void TForm1::RunSend(const std::function<bool(TTxBuffer&)>& build) {
  // However the send ends, a close asked for meanwhile happens afterwards.
  struct TAfterSend {
    TForm1* form;
    ~TAfterSend() {
      if (!form->closePending_) return;
      form->closePending_ = false;
      QMetaObject::invokeMethod(form, &QWidget::close, Qt::QueuedConnection);
    }
  } after{this};
  SignLink.Send(*CommSettings, TxBuffer, build);
}

void TForm1::Configuration1Click(QObject*) {
  if (SignLink.Busy()) return;
  ComSetupDlg->exec();
  SignLink.Configure(*CommSettings);
}

void TForm1::SendMessage1Click(QObject*) {
  if (SignLink.Busy()) return;
  if (ListBox1->count() == 0) return;
  if (AskSend1->exec() != mrOk) return;
  RunSend([this](TTxBuffer& buf) {
    const int address = AskSend1->SpinEdit1->Value();
    const int msgNum = AskSend1->SpinEdit2->Value();
    return BuildMessageFrame(buf, Items(), address, msgNum, *SendBlock);
  });
}

void TForm1::SetupFlashRate1Click(QObject*) {
  if (SignLink.Busy()) return;
  if (AskFlash->exec() != mrOk) return;
  RunSend([](TTxBuffer& buf) {
    return BuildFlashFrame(buf, AskFlash->SpinEdit1->Value(), AskFlash->RadioGroup1->ItemIndex());
  });
}

void TForm1::SetupScrollRate1Click(QObject*) {
  if (SignLink.Busy()) return;
  if (AskScroll->exec() != mrOk) return;
  RunSend([](TTxBuffer& buf) {
    return BuildScrollFrame(buf, AskScroll->SpinEdit1->Value(),
                            AskScroll->RadioGroup1->ItemIndex());
  });
}

void TForm1::SendDateTime1Click(QObject*) {
  if (SignLink.Busy()) return;
  TxBuffer.Empty();
  RunSend([](TTxBuffer& buf) {
    // One reading of the clock for both parts, so a send at midnight cannot
    // pair one day's time with the next day's date.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return BuildDateTimeFrame(buf, local);
  });
}

void TForm1::Scheduler1Click(QObject*) {
  if (SignLink.Busy()) return;
  if (SchedulerDlg->exec() != mrOk) return;
  TxBuffer.CopyFrom(SchedulerDlg->SendBuffer);
  RunSend(nullptr);
}

// ---- The windows of the program ------------------------------------------------

namespace {

void CreateOtherForms() {
  BEDlg = new TBEDlg;
  ComSetupDlg = new TComSetupDlg;
  AskSend1 = new TAskSend1;
  SendData1 = new TSendData1;
  AskScroll = new TAskScroll;
  AskFlash = new TAskFlash;
  SchedulerDlg = new TSchedulerDlg;
}

}  // namespace

void CreateForms() {
  Form1 = new TForm1;
  CreateOtherForms();
}

void StartForms(int firstFrameBoundMs) {
  Form1 = new TForm1;
  Form1->show();
  // The user sees the main window while the dialogs are made. Every command
  // starts from input, and no input is delivered before the event loop runs,
  // by which time all eight windows exist.
  DrawFirstFrame(*Form1, firstFrameBoundMs);
  CreateOtherForms();
}

namespace {

template <typename T>
void Free(T*& form) {
  delete form;
  form = nullptr;
}

}  // namespace

void DestroyForms() {
  Free(SchedulerDlg);
  Free(AskFlash);
  Free(AskScroll);
  Free(SendData1);
  Free(AskSend1);
  Free(ComSetupDlg);
  Free(BEDlg);
  Free(Form1);
}
