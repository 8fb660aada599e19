#include "Dialogs.h"

#include "Placement.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <stdexcept>

namespace {

// The texts of these boxes are our own (ASCII) with, at most, a file name in
// them; a file name is in the file system's encoding, so that is how the text
// is decoded (for ASCII the same as any other).
QString BoxText(const std::string& s) { return QFile::decodeName(QByteArray::fromStdString(s)); }

// A box whose text is shown as written: a file name with '<' in it must not
// turn the message into markup.
void Prepare(QMessageBox& box, const QString& title, QMessageBox::Icon icon,
             const std::string& text) {
  box.setWindowTitle(title);
  box.setIcon(icon);
  box.setTextFormat(Qt::PlainText);
  box.setText(BoxText(text));
}

QString DefaultTitle() { return QCoreApplication::applicationName(); }

}  // namespace

TModalDialog::TModalDialog(QWidget* parent) : QDialog(parent) {
  KeepCentredOnScreen(this);
}

void TModalDialog::ShowGlyph(QAbstractButton* button, QStyle::StandardPixmap glyph) {
  glyphs_.emplace_back(button, glyph);
}

void TModalDialog::showEvent(QShowEvent* e) {
  for (const auto& [button, glyph] : glyphs_)
    if (button) button->setIcon(style()->standardIcon(glyph));
  glyphs_.clear();
  QDialog::showEvent(e);
}

int ConfirmYesNoCancel(const std::string& text) {
  QMessageBox box;
  Prepare(box, QStringLiteral("Confirm"), QMessageBox::Question, text);
  QPushButton* yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
  QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
  box.setDefaultButton(yes);
  box.setEscapeButton(cancel);
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  if (clicked == yes) return mrYes;
  if (clicked == no) return mrNo;
  return mrCancel;  // Cancel, Esc, the close button
}

int WarningOkCancel(const std::string& text) {
  QMessageBox box;
  Prepare(box, QStringLiteral("Warning"), QMessageBox::Warning, text);
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(cancel);
  box.exec();
  return box.clickedButton() == ok ? mrOk : mrCancel;
}

void ShowMessage(const std::string& text) {
  QMessageBox box;
  Prepare(box, DefaultTitle(), QMessageBox::NoIcon, text);
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.exec();
}

std::string ErrorBoxText(const std::string& message) {
  if (message.empty() || message.back() == '.') return message;
  return message + '.';
}

void ShowException(const std::exception& e) {
  QMessageBox box;
  Prepare(box, DefaultTitle(), QMessageBox::Critical, ErrorBoxText(e.what()));
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.exec();
}

void Guarded(const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception& e) {
    ShowException(e);
  } catch (...) {
    ShowException(std::runtime_error("Unknown error"));
  }
}

void SetFormFont(QWidget* form, int pixels) {
  QFont f = form->font();
  f.setPixelSize(pixels);
  form->setFont(f);
  form->setFixedSize(form->size());
}
