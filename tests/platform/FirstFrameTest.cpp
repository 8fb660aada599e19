// The main window's first frame before the start goes on.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>

#include "FirstFrame.h"

namespace {

class TCountingWidget : public QWidget {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

}  // namespace

TEST(FirstFrame, AShownWindowIsExposedAndDrawnOnReturn) {
  TCountingWidget w;
  w.resize(200, 100);
  w.show();
  ASSERT_EQ(w.paints, 0);
  DrawFirstFrame(w, 5000);
  ASSERT_NE(w.windowHandle(), nullptr);
  EXPECT_TRUE(w.windowHandle()->isExposed());
  EXPECT_GE(w.paints, 1);
}

TEST(FirstFrame, AWindowThatIsNeverShownEndsTheWaitAtTheBound) {
  TCountingWidget w;
  QElapsedTimer clock;
  clock.start();
  DrawFirstFrame(w, 300);
  // A coarse timer may fire a little early.
  EXPECT_GE(clock.elapsed(), 250);
  EXPECT_LT(clock.elapsed(), 2000);
  EXPECT_EQ(w.paints, 0);
}
