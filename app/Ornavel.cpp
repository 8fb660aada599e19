// The program entry: every window is made once, the main window first, and
// kept until the main window has been closed.
#include <QApplication>

#include "Fonts.h"
#include "Ornblock.h"
#include "Orncomm.h"
#include "Ornflash.h"
#include "Ornmain.h"
#include "Ornscrl.h"
#include "Ornsd.h"
#include "Ornsend.h"
#include "Schdlg.h"

namespace {

int ProgramMain(char* programName) {
  // The program reads no command line; only its own name goes to Qt, which
  // makes the default title of the error boxes from it.
  int argc = 1;
  char* argv[] = {programName, nullptr};
  QApplication app(argc, argv);
  InstallFontSubstitutions();

  // The main window is complete, settings loaded and port configured, before
  // any other window exists.
  Form1 = new TForm1;
  BEDlg = new TBEDlg;
  ComSetupDlg = new TComSetupDlg;
  AskSend1 = new TAskSend1;
  SendData1 = new TSendData1;
  AskScroll = new TAskScroll;
  AskFlash = new TAskFlash;
  SchedulerDlg = new TSchedulerDlg;

  Form1->show();
  const int result = app.exec();

  delete SchedulerDlg;
  SchedulerDlg = nullptr;
  delete AskFlash;
  AskFlash = nullptr;
  delete AskScroll;
  AskScroll = nullptr;
  delete SendData1;
  SendData1 = nullptr;
  delete AskSend1;
  AskSend1 = nullptr;
  delete ComSetupDlg;
  ComSetupDlg = nullptr;
  delete BEDlg;
  BEDlg = nullptr;
  delete Form1;  // frees the shared objects
  Form1 = nullptr;
  return result;
}

}  // namespace

int main(int, char** argv) { return ProgramMain(argv[0]); }
