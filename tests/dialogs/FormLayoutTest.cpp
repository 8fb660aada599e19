// Every control of every window fits, drawn with the substitute faces and the
// style the program runs with: no two controls run into each other, a group's
// buttons lie inside it below its title, a label's text ends inside the label
// (and so before the control to its right), and a radio button draws the
// circle of the size the forms were drawn for.
#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Ornblock.h"
#include "Orncomm.h"
#include "Ornflash.h"
#include "Ornmain.h"
#include "Ornscrl.h"
#include "Ornsd.h"
#include "Ornsend.h"
#include "Schdlg.h"

namespace {

// The radio circle of the forms' own platform.
constexpr int FormRadioIndicator = 13;

struct TFormCase {
  const char* name;
  std::function<std::unique_ptr<QWidget>()> make;
  // The block editor's marker buttons are 25 high at a 24 pitch (and 57 wide
  // at a 56 pitch): neighbours share one border line.
  bool buttonsShareBorders = false;
};

std::string Describe(const QWidget* w) {
  const QRect g = w->geometry();
  return w->objectName().toStdString() + " (" + std::to_string(g.x()) + "," +
         std::to_string(g.y()) + " " + std::to_string(g.width()) + "x" +
         std::to_string(g.height()) + ")";
}

// The controls placed on `parent`: its own child widgets, not the inner parts
// Qt gives a control (a spin edit's text box, a list's scroll bars), nor menus.
std::vector<QWidget*> Controls(const QWidget* parent) {
  std::vector<QWidget*> out;
  for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!w->isWindow() && !w->objectName().isEmpty() && !w->objectName().startsWith("qt_"))
      out.push_back(w);
  return out;
}

// A plain frame drawn around other controls (a bevel), not a control beside them.
bool IsBevel(const QWidget* w) { return w->metaObject() == &QFrame::staticMetaObject; }

bool ShareOneBorderLine(const QWidget* a, const QWidget* b) {
  if (!qobject_cast<const QPushButton*>(a) || !qobject_cast<const QPushButton*>(b)) return false;
  const QRect common = a->geometry() & b->geometry();
  return common.width() == 1 || common.height() == 1;
}

void CheckSiblings(const TFormCase& form, const QWidget* parent) {
  const std::vector<QWidget*> controls = Controls(parent);
  const QRect area = parent->rect();
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const QWidget* a = controls[i];
    EXPECT_TRUE(area.contains(a->geometry()))
        << Describe(a) << " lies outside " << parent->objectName().toStdString();
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      const QWidget* b = controls[j];
      if (IsBevel(a) || IsBevel(b) || !a->geometry().intersects(b->geometry())) continue;
      if (form.buttonsShareBorders && ShareOneBorderLine(a, b)) continue;
      ADD_FAILURE() << Describe(a) << " overlaps " << Describe(b);
    }
    // A control on a bevel lies within its line.
    if (IsBevel(a)) {
      const QRect inside = a->contentsRect().translated(a->pos());
      for (const QWidget* b : controls) {
        if (b == a || !b->geometry().intersects(a->geometry())) continue;
        EXPECT_TRUE(inside.contains(b->geometry()))
            << Describe(b) << " runs across the line of " << Describe(a);
      }
    }
  }
}

// What a group's frame holds, below its title, as the style draws it.
void CheckGroup(const QGroupBox* group) {
  if (group->title().isEmpty()) return;
  const QRect inside = group->contentsRect();
  for (const QWidget* w : Controls(group))
    EXPECT_TRUE(inside.contains(w->geometry()))
        << Describe(w) << " lies outside " << group->objectName().toStdString()
        << " below its title, from " << inside.top() << " to " << inside.bottom();
}

void CheckLabel(const QLabel* label) {
  const QFontMetrics fm(label->font());
  const QRect room = label->contentsRect();
  const int needed = fm.horizontalAdvance(label->text());
  EXPECT_LE(needed, room.width()) << Describe(label) << " \"" << label->text().toStdString()
                                  << "\" needs " << needed << " px";
  EXPECT_LE(fm.height(), room.height()) << Describe(label) << " is lower than its text";
}

// A radio button or check box: its mark and its caption lie inside it.
void CheckButton(const QAbstractButton* button) {
  const bool radio = qobject_cast<const QRadioButton*>(button) != nullptr;
  QStyleOptionButton opt;
  opt.initFrom(button);
  opt.text = button->text();
  const QStyle* style = button->style();
  const QRect mark = style->subElementRect(
      radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &opt, button);
  const QRect caption = style->subElementRect(
      radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &opt, button);
  const QFontMetrics fm(button->font());
  EXPECT_TRUE(button->rect().contains(mark)) << Describe(button) << " cuts its mark";
  EXPECT_LE(fm.horizontalAdvance(button->text()), caption.width())
      << Describe(button) << " cuts its caption";
  EXPECT_LE(fm.height(), caption.height()) << Describe(button) << " is lower than its caption";
  if (radio) {
    EXPECT_LE(mark.height(), FormRadioIndicator) << Describe(button) << " draws a larger circle";
  }
}

void PrintTo(const TFormCase& form, std::ostream* os) { *os << form.name; }

class FormLayout : public ::testing::TestWithParam<TFormCase> {};

}  // namespace

TEST_P(FormLayout, EveryControlFits) {
  const TFormCase& form = GetParam();
  std::unique_ptr<QWidget> w = form.make();
  // Drawing it once polishes it and lays out what has a layout (the main
  // window's list below its menu bar), as showing it would.
  (void)w->grab();

  CheckSiblings(form, w.get());
  for (const QGroupBox* g : w->findChildren<QGroupBox*>()) {
    CheckSiblings(form, g);
    CheckGroup(g);
  }
  for (const QLabel* l : w->findChildren<QLabel*>()) CheckLabel(l);
  for (const QAbstractButton* b : w->findChildren<QAbstractButton*>())
    if (qobject_cast<const QRadioButton*>(b) || qobject_cast<const QCheckBox*>(b))
      CheckButton(b);
}

INSTANTIATE_TEST_SUITE_P(
    AllWindows, FormLayout,
    ::testing::Values(
        TFormCase{"MainWindow", [] { return std::make_unique<TForm1>(); }},
        TFormCase{"CommunicationsSetup", [] { return std::make_unique<TComSetupDlg>(); }},
        TFormCase{"SelectAddress", [] { return std::make_unique<TAskSend1>(); }},
        TFormCase{"SendingData", [] { return std::make_unique<TSendData1>(); }},
        TFormCase{"ChangeScroll", [] { return std::make_unique<TAskScroll>(); }},
        TFormCase{"ChangeFlashing", [] { return std::make_unique<TAskFlash>(); }},
        TFormCase{"BlockEditor", [] { return std::make_unique<TBEDlg>(); }, true},
        TFormCase{"Scheduler", [] { return std::make_unique<TSchedulerDlg>(); }}),
    [](const ::testing::TestParamInfo<TFormCase>& info) { return std::string(info.param.name); });
