// The program entry: every window is made once, the main window first, and
// kept until the main window has been closed.
#include <QApplication>

#include "FontWarmUp.h"
#include "Fonts.h"
#include "Ornmain.h"

namespace {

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

  CreateForms();
  Form1->show();
  const int result = app.exec();

  DestroyForms();
  return result;
}

}  // namespace

int main(int, char** argv) { return ProgramMain(argv[0]); }
