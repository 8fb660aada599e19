#include "DialogRun.h"

#include <QApplication>
#include <QAbstractSpinBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

#include "ModalAnswer.h"

void WhenActive(QWidget* w, std::function<void()> action, int timeoutMs) {
  auto* timer = new QTimer(qApp);
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  QObject::connect(timer, &QTimer::timeout, timer, [=]() {
    if (QApplication::activeModalWidget() == w && w->isVisible()) {
      timer->stop();
      timer->deleteLater();
      action();
      return;
    }
    if (clock->elapsed() > timeoutMs) {
      timer->stop();
      timer->deleteLater();
      ADD_FAILURE() << "the window did not become the active modal window";
      if (QWidget* m = QApplication::activeModalWidget()) m->close();
    }
  });
  timer->start(10);
}

void AnswerBox(const QString& button, QString* text, QWidget* except) {
  WhenModal(
      [=](QWidget* box) {
        if (text) *text = MessageText(box);
        ClickButton(box, button);
      },
      except);
}

QLineEdit* TextBox(QAbstractSpinBox* spin) { return spin->findChild<QLineEdit*>(); }

namespace {

// An answer still waiting when its test ends would answer a window of the
// next test: stop it, and fail the test, since the window it waited for never came.
class TPendingAnswers : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo& test) override {
    int pending = 0;
    for (QTimer* t : qApp->findChildren<QTimer*>(Qt::FindDirectChildrenOnly)) {
      if (!t->isActive()) continue;
      ++pending;
      t->stop();
      t->deleteLater();
    }
    // Still inside the test's result: a window the test counted on that
    // never came fails it, rather than passing with a note in the log.
    if (pending)
      ADD_FAILURE() << test.test_suite_name() << "." << test.name() << ": " << pending
                    << " answer(s) left waiting for a window that never came";
  }
};

const bool installed = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new TPendingAnswers);
  return true;
}();

}  // namespace
