// The program entry: every window is made once, the main window first, and
// kept until the main window has been closed.
#include <QApplication>

#include "AppSetup.h"
#include "FileIO.h"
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
  QApplication app(argc, argv);
  SetUpApplication();

  StartForms(FirstFrameBoundMs);
  const int result = app.exec();

  DestroyForms();
  return result;
}

}  // namespace

int main(int, char** argv) {
  IgnoreFileSizeSignal();
  return ProgramMain(argv[0]);
}
