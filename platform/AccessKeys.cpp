#include "AccessKeys.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QKeySequence>
#include <QPointer>
#include <QShortcutEvent>

namespace {

class TImmediateAccessKeys : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::Shortcut) return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button) return false;
    const auto* se = static_cast<QShortcutEvent*>(e);
    // An ambiguous key only moves the focus between its buttons: Qt does that.
    if (se->isAmbiguous() || se->key() != button->shortcut()) return false;
    button->click();
    return true;
  }
};

}  // namespace

void PressAccessKeysAtOnce() {
  // One filter for the application; a new application gets its own.
  static QPointer<TImmediateAccessKeys> installed;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || installed) return;
  installed = new TImmediateAccessKeys(app);
  app->installEventFilter(installed);
}
