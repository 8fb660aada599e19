// A bare Qt main window of the main window's size with a one-menu menu bar:
// the least window that draws text, so that it pays for the font set-up as
// every window with a caption on it does. The second reference of
// startup_time, beside bare_window, which draws no text at all.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.menuBar()->addMenu(QStringLiteral("&File"));
  window.resize(514, 356);
  window.show();
  return app.exec();
}
