#pragma once
// Message boxes, the modal-result convention and the default error handler.
#include <QAbstractButton>
#include <QDialog>
#include <QPointer>
#include <QStyle>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Modal results.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrYes = 6;
constexpr int mrNo = 7;

// A dialog whose Cancel, Esc and close button all give mrCancel and whose OK
// gives mrOk (QDialog's own Rejected is 0). Every such dialog opens centred on
// the screen.
class TModalDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TModalDialog(QWidget* parent = nullptr);
  void reject() override { done(mrCancel); }
  void accept() override { done(mrOk); }

 protected:
  // Gives a bitmap button its glyph, from the first showing of the dialog on:
  // a standard icon reads the icon theme and loads the image readers, which
  // the program's start does not need for a dialog that is not up yet.
  void ShowGlyph(QAbstractButton* button, QStyle::StandardPixmap glyph);
  void showEvent(QShowEvent* e) override;

 private:
  std::vector<std::pair<QPointer<QAbstractButton>, QStyle::StandardPixmap>> glyphs_;
};

enum class TMsgDlgType { Warning, Error, Information, Confirmation };

// "Confirm", question icon, "&Yes" "&No" "Cancel"; Yes default, Esc Cancel.
// Returns mrYes, mrNo or mrCancel.
int ConfirmYesNoCancel(const std::string& text);
// "Warning", warning icon, "OK" "Cancel"; OK default. Returns mrOk or mrCancel.
int WarningOkCancel(const std::string& text);
// A box with an OK button under the application's title.
void ShowMessage(const std::string& text);

// The default error box: the message with a full stop added when missing,
// error icon, OK, the application's default title.
void ShowException(const std::exception& e);
std::string ErrorBoxText(const std::string& message);  // adds the full stop

// Every entry from Qt into our code runs through this: an exception never
// crosses a Qt frame; it is shown in the default error box.
void Guarded(const std::function<void()>& body);

// Designer fonts carry point sizes only, while a form's font is given in
// pixels: sets the form's font to `pixels` and fixes the form at its size.
void SetFormFont(QWidget* form, int pixels);
