/*
 * Runs poppler's command-line programs and hands back what they print; the helpers all go through
 * Run, which records a test failure and yields an empty string when a program cannot start, takes
 * over 30 seconds or exits with an error.
 */
#include "PdfTools.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <sstream>

namespace {

std::string Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
    return {};
  }
  return p.readAllStandardOutput().toStdString();
}

}  // namespace

std::string PdfText(const std::string& pdf, int page) {
  QStringList args{"-layout"};
  // With page 0 neither -f nor -l is passed, so pdftotext converts the whole document.
  if (page > 0) args << "-f" << QString::number(page) << "-l" << QString::number(page);
  args << QString::fromStdString(pdf) << "-";
  return Run("pdftotext", args);
}

std::string PdfWordBoxes(const std::string& pdf) {
  return Run("pdftotext", {"-bbox", QString::fromStdString(pdf), "-"});
}

std::string PdfInfo(const std::string& pdf, const std::string& field) {
  std::istringstream in(Run("pdfinfo", {QString::fromStdString(pdf)}));
  std::string line;
  const std::string key = field + ":";
  while (std::getline(in, line)) {
    // rfind from position 0 tests only the start of the line, so a field name further along cannot
    // match.
    if (line.rfind(key, 0) == 0) {
      std::string v = line.substr(key.size());
      v.erase(0, v.find_first_not_of(' '));
      v.erase(v.find_last_not_of(" \r") + 1);
      return v;
    }
  }
  return {};
}

std::string PdfFonts(const std::string& pdf) {
  return Run("pdffonts", {QString::fromStdString(pdf)});
}
