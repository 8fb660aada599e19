#include "FileDialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QStringList>
#include <utility>

namespace {

// "Text|*.a|Other|*.b;*.c" -> "Text (*.a)", "Other (*.b *.c)".
QStringList NameFilters(const std::string& filter) {
  const QStringList parts = QString::fromLatin1(filter).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    out << parts[i] + " (" + patterns.simplified() + ")";
  }
  if (parts.size() % 2 == 1 && !parts.back().isEmpty()) out << parts.back();
  return out;
}

// Paths are file-system names, not sign text: they take the local 8-bit
// encoding so that any existing file can be chosen.
QString FromPath(const std::string& s) { return QFile::decodeName(QByteArray::fromStdString(s)); }
std::string ToPath(const QString& s) { return QFile::encodeName(s).toStdString(); }

// A box whose text is shown as written: a file name may hold '<'.
QMessageBox::StandardButton Ask(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton byDefault) {
  QMessageBox box(icon, parent->windowTitle(), text, buttons, parent);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(byDefault);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

// Tells a listed file's icon and type from its name and its kind alone. Qt's
// own provider reads a file whose name does not tell its type, on the GUI
// thread, and some files never end a read (a kernel log under /proc, a pipe):
// the dialog would hang the program while it draws its list.
class TNameOnlyIconProvider : public QFileIconProvider {
 public:
  using QFileIconProvider::icon;
  QIcon icon(const QFileInfo& info) const override {
    return icon(info.isRoot() ? Drive : info.isDir() ? Folder : File);
  }
  QString type(const QFileInfo& info) const override {
    // Qt names a folder, a drive or a link from its kind, without reading it.
    if (!info.isFile()) return QFileIconProvider::type(info);
    const QList<QMimeType> byName = mimes_.mimeTypesForFileName(info.fileName());
    const QMimeType mime = byName.isEmpty()
                               ? mimes_.mimeTypeForName(QStringLiteral("application/octet-stream"))
                               : byName.first();
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
  }

 private:
  QMimeDatabase mimes_;
};

// Asks the questions the options call for before a name is taken; a "No"
// keeps the dialog open so that another name can be chosen.
class TAskingFileDialog : public QFileDialog {
 public:
  TAskingFileDialog(QWidget* parent, const TFileDialog& options)
      : QFileDialog(parent), options_(options) {}

  void accept() override {
    const QStringList files = selectedFiles();
    if (files.isEmpty()) {
      QFileDialog::accept();
      return;
    }
    const QFileInfo info(files.first());
    if (info.isDir()) {  // Qt moves into it
      QFileDialog::accept();
      return;
    }
    const QString name = info.absoluteFilePath();
    if (options_.PathMustExist && !info.absoluteDir().exists()) {
      Ask(this, QMessageBox::Warning, name + "\nPath does not exist.\nCheck the path and try again.",
          QMessageBox::Ok, QMessageBox::Ok);
      return;
    }
    if (options_.FileMustExist && !info.exists()) {
      Ask(this, QMessageBox::Warning, name + "\nFile not found.\nCheck the file name and try again.",
          QMessageBox::Ok, QMessageBox::Ok);
      return;
    }
    if (info.exists()) {
      if (options_.OverwritePrompt &&
          Ask(this, QMessageBox::Warning, name + " already exists.\nDo you want to replace it?",
              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    } else if (options_.CreatePrompt &&
               Ask(this, QMessageBox::Question,
                   name + "\nThis file does not exist.\nCreate the file?",
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes) {
      return;
    }
    QFileDialog::accept();
  }

 private:
  const TFileDialog& options_;
};

}  // namespace

TFileDialog::TFileDialog(TKind kind, std::string objectName)
    : kind_(kind), objectName_(std::move(objectName)) {}

bool TFileDialog::Execute(QWidget* parent) {
  TNameOnlyIconProvider icons;  // outlives the dialog, whose model uses it
  TAskingFileDialog dlg(parent, *this);
  dlg.setObjectName(QString::fromLatin1(objectName_));
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  // Set after the option: where the desktop has a dialog of its own, Qt builds
  // the model that takes the provider only once that one is ruled out.
  dlg.setIconProvider(&icons);
  // Our own question replaces Qt's, so both kinds ask in the same words.
  dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
  dlg.setAcceptMode(kind_ == Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dlg.setFileMode(FileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  if (!Title.empty()) dlg.setWindowTitle(QString::fromLatin1(Title));
  const QStringList filters = NameFilters(Filter);
  if (!filters.isEmpty()) dlg.setNameFilters(filters);
  if (!DefaultExt.empty()) dlg.setDefaultSuffix(QString::fromLatin1(DefaultExt));
  if (!FileName.empty()) {
    const QFileInfo last(FromPath(FileName));
    dlg.setDirectory(last.absolutePath());
    dlg.selectFile(last.fileName());
  }
  if (dlg.exec() != QDialog::Accepted) return false;
  const QStringList files = dlg.selectedFiles();
  if (files.isEmpty()) return false;
  FileName = ToPath(QFileInfo(files.first()).absoluteFilePath());
  return true;
}
