// The program entry: every window is made once, the main window first, and
// kept until the main window has been closed.
#include <QApplication>

#include "FileIO.h"
#include "FirstFrame.h"
#include "FontWarmUp.h"
#include "Fonts.h"
#include "Ornmain.h"

namespace {

// How long the start waits for the main window's first frame before it makes
// the other windows all the same.
constexpr int FirstFrameBoundMs = 1000;

int ProgramMain(char* programName) {
  // The program reads no command line; only its own name goes to Qt, which
  // makes the default title of the error boxes from it.
  int argc = 1;
  char* argv[] = {programName, nullptr};
  // The font configuration is read while the display connection is made;
  // the first font set needs it.
  TFontWarmUp fontWarmUp;
  QApplication app(argc, argv);
  fontWarmUp.Wait();
  InstallFontSubstitutions();

  // The main window is on the screen while the dialogs are made. Every
  // command starts from input, and no input is delivered before the event
  // loop runs, by which time all eight windows exist.
  CreateMainForm();
  Form1->show();
  DrawFirstFrame(*Form1, FirstFrameBoundMs);
  CreateOtherForms();
  const int result = app.exec();

  DestroyForms();
  return result;
}

}  // namespace

int main(int, char** argv) {
  IgnoreFileSizeSignal();
  return ProgramMain(argv[0]);
}
