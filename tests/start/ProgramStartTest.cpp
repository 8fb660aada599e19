// The program itself, started on a real X server with a probe loaded into it
// that notes every thread started and the loading of the font configuration.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TempDir.h"

namespace {

struct TNote {
  std::string what;     // "thread" or "fcinit"
  std::string thread;   // "main" or "other": the thread that made the call
  std::string library;  // the file the call came from
};

std::vector<TNote> ReadNotes(const std::string& path) {
  std::vector<TNote> notes;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    TNote n;
    words >> n.what >> n.thread;
    std::getline(words >> std::ws, n.library);
    notes.push_back(n);
  }
  return notes;
}

// True once the X server shows a window whose title starts with `title`.
bool WindowShown(const QString& title) {
  QProcess search;
  search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                           QStringLiteral("--name"), QLatin1Char('^') + title});
  return search.waitForFinished(5000) && search.exitCode() == 0 &&
         !search.readAllStandardOutput().trimmed().isEmpty();
}

// A thread is the program's own when the program's code starts it, directly
// or through the standard library; Qt's and the system's libraries start
// theirs through their own code.
bool ProgramsOwn(const TNote& n) {
  return n.library == ORNAVEL_PROGRAM || n.library.find("/libstdc++") != std::string::npos;
}

// Qt's start writes the locale and the environment, both of which the font
// configuration's reader reads: a thread of the program's own beside it would
// race with it. So the start starts none, and the configuration is loaded on
// the GUI thread.
TEST(ProgramStart, StartsNoThreadOfItsOwnAndLoadsTheFontConfigurationOnTheGuiThread) {
  TTempDir dir;
  const std::string log = dir.File("probe.log");
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("XDG_CONFIG_HOME", QString::fromStdString(dir.Path()));
  env.insert("LD_PRELOAD", START_PROBE);
  env.insert("ORNAVEL_PROBE_LOG", QString::fromStdString(log));
  // Under the address sanitizer the probe comes before its run-time library.
  env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
  program.setProcessEnvironment(env);
  program.start(QStringLiteral(ORNAVEL_PROGRAM), {});
  ASSERT_TRUE(program.waitForStarted(5000));

  QElapsedTimer clock;
  clock.start();
  bool shown = false;
  while (!(shown = WindowShown(QStringLiteral("Ornavel Double-line Message Editor"))) &&
         clock.elapsed() < 20000 && program.state() == QProcess::Running)
    QThread::msleep(50);
  ASSERT_TRUE(shown) << program.readAllStandardError().toStdString();
  // The dialogs are made right after the main window's first frame.
  QThread::msleep(500);
  EXPECT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
  program.kill();
  program.waitForFinished(5000);

  const std::vector<TNote> notes = ReadNotes(log);
  int fcinits = 0;
  for (const TNote& n : notes) {
    if (n.what == "fcinit") {
      ++fcinits;
      EXPECT_EQ(n.thread, "main") << "the font configuration is loaded from " << n.library;
    } else if (n.what == "thread") {
      EXPECT_FALSE(ProgramsOwn(n)) << "a thread started from " << n.library;
    }
  }
  // Else the probe saw nothing and the checks above prove nothing.
  EXPECT_GE(fcinits, 1);
}

}  // namespace
