#pragma once
// The open and save dialogs: a non-native QFileDialog (the same on every
// desktop, and drivable in tests) with the options the file commands need.
// The QFileDialog it shows carries the object name given here, so tests can
// find it.
#include <string>

class QWidget;

class TFileDialog {
 public:
  enum TKind { Open, Save };
  TFileDialog(TKind kind, std::string objectName);

  std::string Filter;      // "Ornavel Message Files|*.omx"
  std::string DefaultExt;  // "omx": added to a name typed without extension
  std::string Title;       // empty: the system's default title
  std::string FileName;    // the name last confirmed; the next opening starts there
  bool PathMustExist = false;
  bool FileMustExist = false;
  bool OverwritePrompt = false;  // ask before an existing file is chosen
  bool CreatePrompt = false;     // ask before a file that does not exist is chosen

  // Modal. True when a file was confirmed; FileName then holds its full path.
  bool Execute(QWidget* parent);

 private:
  TKind kind_;
  std::string objectName_;
};
