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

// The frame the window manager last drew around one of our windows: the best
// guess for a window it has not framed yet.
QMargins lastFrameSeen;

// Moves `w` so that its frame, taken to have `frame` margins, stands centred on
// its screen's available area.
void Centre(QWidget* w, const QMargins& frame) {
  const QScreen* screen = w->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect outer = w->geometry().marginsAdded(frame);
  outer.moveCenter(screen->availableGeometry().center());
  // move() places the frame Qt knows of; of a frame still to come, Qt knows
  // nothing, and the window's inside goes where it is told.
  const QMargins known = FrameMargins(w);
  w->move(outer.topLeft() + QPoint(frame.left() - known.left(), frame.top() - known.top()));
}

// Watches one window. A window manager frames a window only once it is
// mapped, so until Qt knows the frame the window is centred with the frame of
// the last window framed, and once more, if that guess was wrong, as soon as
// the real frame is known; later moves are the user's own.
class TCentred : public QObject {
 public:
  TCentred(QWidget* window, TCentring when) : QObject(window), window_(window), when_(when) {}

  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched != window_) return false;
    switch (e->type()) {
      case QEvent::Show: {
        // A show the window system reports (after a minimise) keeps the place.
        if (e->spontaneous() || (when_ == TCentring::FirstShow && shown_)) break;
        shown_ = true;
        const QMargins known = FrameMargins(window_);
        frameAwaited_ = known.isNull();
        if (!frameAwaited_) lastFrameSeen = known;
        assumed_ = frameAwaited_ ? lastFrameSeen : known;
        Centre(window_, assumed_);
        break;
      }
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Paint:
      case QEvent::WindowActivate:
        if (frameAwaited_) FrameMayBeKnown();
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
  void FrameMayBeKnown() {
    const QMargins known = FrameMargins(window_);
    if (known.isNull()) return;  // no frame yet, or no window manager to draw one
    frameAwaited_ = false;
    lastFrameSeen = known;
    if (known == assumed_) return;
    assumed_ = known;
    Centre(window_, known);
  }

  QWidget* window_;
  TCentring when_;
  bool shown_ = false;
  bool frameAwaited_ = false;
  QMargins assumed_;
};

}  // namespace

void KeepCentredOnScreen(QWidget* window, TCentring when) {
  window->installEventFilter(new TCentred(window, when));
}
