#pragma once
// The program's windows, made as the program makes them, around each test;
// the settings the main window reads at its creation are written first.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QKeySequence>
#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "LoopbackSign.h"
#include "Ornmain.h"
#include "Pty.h"
#include "TempDir.h"
#include "HexBytes.h"

class TSpinEdit;
class QWidget;

class MainWindowTest : public ::testing::Test {
 protected:
  void TearDown() override;

  // Replaces the settings file with `text` (before Start).
  static void WriteSettings(const std::string& text);
  // Creates the eight windows in the program's order and shows the main
  // window, active, as the event loop would.
  void Start();
  // A network link to `sign` (a loopback listener), or a serial link to `pty`
  // as COM1; both written to the settings file, then Start.
  void StartOnNetwork(const TLoopbackSign& sign);
  void StartOnSerial(const TPtySign& pty);

  // Puts stored lines into the list as a message file would.
  static void AddLines(const std::vector<std::string>& lines);
  static std::string Caption();
  // Presses a shortcut in the main window, made the active window first (a
  // closed dialog may have left none active).
  static void Press(const QKeySequence& keys);
  // Runs the event loop until `done` holds; false on timeout.
  static bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

  TTempDir dir_;
  bool started_ = false;
};


// Ends the test program when a step that must not wait has not returned
// within `seconds`: a call blocked in the kernel cannot be timed out from the
// event loop, and the run fails at once instead of hanging.
class TWatchdog {
 public:
  explicit TWatchdog(unsigned seconds) { alarm(seconds); }
  ~TWatchdog() { alarm(0); }
  TWatchdog(const TWatchdog&) = delete;
  TWatchdog& operator=(const TWatchdog&) = delete;
};

// Answers a file dialog with `path` (empty: cancel) from an event of its
// own, so that a question the dialog asks on accepting (replace? create?)
// comes up as the next modal window and can be answered in turn.
std::function<void(QWidget*)> ChooseFile(const std::string& path);

// Counts how often a window is shown.
class TShowCounter : public QObject {
 public:
  explicit TShowCounter(QWidget* w);
  int Count() const { return count_; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  int count_ = 0;
};

// Replaces what a spin edit shows, typed as a user would (focus kept).
void TypeInto(TSpinEdit* spin, const QString& text);
