#include "Placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>

namespace {

QMargins FrameMargins(const QWidget* w) {
  const QRect frame = w->frameGeometry();
  const QRect client = w->geometry();
  return {client.left() - frame.left(), client.top() - frame.top(),
          frame.right() - client.right(), frame.bottom() - client.bottom()};
}

// Watches one window's show events. A window manager reports its frame only
// once it has framed the mapped window, so until then the window is centred
// as if it had none, and centred again, once, when the frame becomes known;
// later moves are the user's own.
class TCentred : public QObject {
 public:
  TCentred(QWidget* window, TCentring when) : QObject(window), window_(window), when_(when) {}

  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched != window_) return false;
    switch (e->type()) {
      case QEvent::Show:
        // A show the window system reports (after a minimise) keeps the place.
        if (e->spontaneous() || (when_ == TCentring::FirstShow && shown_)) break;
        shown_ = true;
        Centre();
        frameAwaited_ = true;
        break;
      case QEvent::Move:
      case QEvent::Resize:
        if (frameAwaited_ && FrameMargins(window_) != used_) {
          frameAwaited_ = false;
          Centre();
        }
        break;
      case QEvent::Hide:
        if (!e->spontaneous()) frameAwaited_ = false;
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void Centre() {
    used_ = FrameMargins(window_);
    CentreOnScreen(window_);
  }

  QWidget* window_;
  TCentring when_;
  bool shown_ = false;
  bool frameAwaited_ = false;
  QMargins used_;
};

}  // namespace

void CentreOnScreen(QWidget* window) {
  const QScreen* screen = window->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect frame = window->frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window->move(frame.topLeft());  // a window's position is that of its frame
}

void KeepCentredOnScreen(QWidget* window, TCentring when) {
  window->installEventFilter(new TCentred(window, when));
}
