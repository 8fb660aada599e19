// How the windows open: those that open centred on the screen, frame counted,
// and the glyphs of their bitmap buttons.
#include <QAbstractButton>
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <ostream>
#include <memory>
#include <utility>
#include <vector>

#include "ModalAnswer.h"
#include "Ornblock.h"
#include "Orncomm.h"
#include "Ornflash.h"
#include "Ornmain.h"
#include "Ornscrl.h"
#include "Ornsd.h"
#include "Ornsend.h"
#include "Schdlg.h"

void PrintTo(const QRect& r, std::ostream* os) {
  *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

namespace {

QRect CentredFrame(const QWidget* w) {
  QRect want(QPoint(0, 0), w->frameGeometry().size());
  want.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center());
  return want;
}

// Shows `w` the way the program does, runs `whileShown` with it up, and
// closes it again.
using TOpen = std::function<void(QWidget* w, const std::function<void()>& whileShown)>;

void OpenModal(QWidget* w, const std::function<void()>& whileShown) {
  WhenModal([&](QWidget*) {
    whileShown();
    w->close();
  });
  static_cast<QDialog*>(w)->exec();
}

void OpenModeless(QWidget* w, const std::function<void()>& whileShown) {
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  whileShown();
  w->hide();
}

// The scheduler asks for its file once it is up: its place is taken then,
// and the cancelled choice closes it.
void OpenScheduler(QWidget* w, const std::function<void()>& whileShown) {
  WhenModal(
      [&](QWidget* fileDialog) {
        whileShown();
        AnswerFileDialog(fileDialog, QString());
      },
      w);
  static_cast<QDialog*>(w)->exec();
}

}  // namespace

TEST(Placement, CentredWindowsOpenCentredOnTheScreen) {
  struct TForm {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
    TOpen open;
    bool everyShow;  // else only the first show centres it
  };
  const TForm forms[] = {
      {"Communications Setup", [] { return std::make_unique<TComSetupDlg>(); }, OpenModal, true},
      {"Change Flashing", [] { return std::make_unique<TAskFlash>(); }, OpenModal, true},
      {"Change Scroll", [] { return std::make_unique<TAskScroll>(); }, OpenModal, true},
      {"Select Address", [] { return std::make_unique<TAskSend1>(); }, OpenModal, true},
      {"Block Editor", [] { return std::make_unique<TBEDlg>(); }, OpenModal, true},
      {"Scheduling Messages", [] { return std::make_unique<TSchedulerDlg>(); }, OpenScheduler,
       true},
      {"Sending Data", [] { return std::make_unique<TSendData1>(); }, OpenModeless, true},
      {"main window", [] { return std::make_unique<TForm1>(); }, OpenModeless, false},
  };
  for (const TForm& f : forms) {
    SCOPED_TRACE(f.name);
    std::unique_ptr<QWidget> w = f.make();
    QRect first, client, want, second;
    f.open(w.get(), [&] {
      // A window manager frames the window a moment after it is mapped.
      (void)QTest::qWaitFor([&] { return w->frameGeometry() == CentredFrame(w.get()); }, 1000);
      first = w->frameGeometry();
      client = w->geometry();
      want = CentredFrame(w.get());
      w->move(0, 0);  // the user puts it in the corner
    });
    EXPECT_EQ(first, want);
    EXPECT_TRUE(first.contains(client)) << "the frame holds the window";
    f.open(w.get(), [&] {
      if (f.everyShow)
        (void)QTest::qWaitFor([&] { return w->frameGeometry() == CentredFrame(w.get()); }, 1000);
      second = w->frameGeometry();
    });
    if (f.everyShow)
      EXPECT_EQ(second, want) << "each opening is centred again";
    else
      EXPECT_EQ(second.topLeft(), QPoint(0, 0)) << "kept where the user put it";
  }
}

// A bitmap button of the OK or Cancel kind shows the platform's glyph of its
// kind whenever its dialog is up (the glyph is looked up on the first showing).
TEST(Glyphs, BitmapButtonsShowTheGlyphOfTheirKind) {
  using TButtons = std::vector<std::pair<const char*, QStyle::StandardPixmap>>;
  struct TForm {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
    TOpen open;
    TButtons buttons;
  };
  const TButtons okCancel = {{"OKBtn", QStyle::SP_DialogOkButton},
                             {"CancelBtn", QStyle::SP_DialogCancelButton}};
  const TForm forms[] = {
      {"Communications Setup", [] { return std::make_unique<TComSetupDlg>(); }, OpenModal,
       okCancel},
      {"Block Editor", [] { return std::make_unique<TBEDlg>(); }, OpenModal, okCancel},
      {"Scheduling Messages", [] { return std::make_unique<TSchedulerDlg>(); }, OpenScheduler,
       {{"CancelBtn", QStyle::SP_DialogCancelButton}}},
  };
  for (const TForm& f : forms) {
    SCOPED_TRACE(f.name);
    std::unique_ptr<QWidget> w = f.make();
    for (int opening = 0; opening < 2; ++opening) {
      std::vector<QImage> shown;
      f.open(w.get(), [&] {
        for (const auto& [button, glyph] : f.buttons) {
          auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(button));
          shown.push_back(b ? b->icon().pixmap(16).toImage() : QImage());
        }
      });
      ASSERT_EQ(shown.size(), f.buttons.size());
      for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(f.buttons[i].first);
        const QImage want = w->style()->standardIcon(f.buttons[i].second).pixmap(16).toImage();
        ASSERT_FALSE(want.isNull());
        EXPECT_EQ(shown[i], want);
      }
    }
  }
}
