// A bare Qt main window of the main window's size: the reference that
// startup_time measures the program's own start-up against.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.resize(514, 356);
  window.show();
  return app.exec();
}
