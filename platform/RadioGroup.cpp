#include "RadioGroup.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFontMetrics>
#include <QPointer>
#include <QProxyStyle>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStyleFactory>
#include <algorithm>

namespace {

// The forms were drawn for radio circles of 13 pixels; a style that draws them
// larger makes the circles of neighbouring rows touch at the forms' pitch.
class TFormRadioStyle : public QProxyStyle {
 public:
  // Built on a style of the application's own kind, so that the buttons look
  // like every other control.
  TFormRadioStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    constexpr int FormRadioIndicator = 13;
    if (metric == PM_ExclusiveIndicatorWidth || metric == PM_ExclusiveIndicatorHeight)
      return std::min(FormRadioIndicator, QProxyStyle::pixelMetric(metric, option, widget));
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

// One for every group of the run; the application owns it, so it outlives
// every button.
QStyle* FormRadioStyle() {
  static QPointer<TFormRadioStyle> style;
  if (!style) {
    style = new TFormRadioStyle;
    style->setParent(QCoreApplication::instance());
  }
  return style;
}

}  // namespace

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent), group_(new QButtonGroup(this)) {
  group_->setExclusive(true);
  connect(group_, &QButtonGroup::idClicked, this, [this](int id) { emit Click(id); });
  connect(group_, &QButtonGroup::idToggled, this, [this](int, bool) { UpdateTabStop(); });
}

void TRadioGroup::SetItems(const QStringList& items) {
  for (QRadioButton* b : buttons_) {
    group_->removeButton(b);
    delete b;
  }
  buttons_.clear();
  items_ = items;
  for (int i = 0; i < items_.size(); ++i) {
    auto* b = new QRadioButton(items_[i], this);
    b->setObjectName(objectName() + "_" + QString::number(i));
    b->setStyle(FormRadioStyle());
    group_->addButton(b, i);
    buttons_.push_back(b);
    b->show();
  }
  Layout();
  UpdateTabStop();
}

void TRadioGroup::SetColumns(int columns) {
  columns_ = columns < 1 ? 1 : columns;
  Layout();
}

int TRadioGroup::ItemIndex() const {
  return group_->checkedId();  // -1 when none
}

void TRadioGroup::SetItemIndex(int index) {
  if (index >= 0 && index < static_cast<int>(buttons_.size())) {
    // Checking from code toggles without a click, so the tab stop moves but Click is not emitted.
    buttons_[index]->setChecked(true);
    return;
  }
  // An exclusive group does not let the last checked button be unchecked.
  group_->setExclusive(false);
  for (QRadioButton* b : buttons_) b->setChecked(false);
  group_->setExclusive(true);
  UpdateTabStop();
}

// Like a radio group of the desktop: Tab stops on the selected item only (the
// first when none is), and the arrow keys move between the items from there.
void TRadioGroup::UpdateTabStop() {
  if (buttons_.empty()) return;
  // With nothing selected the index is -1 and Button gives null, hence the fallback to the first.
  QRadioButton* stop = Button(ItemIndex());
  if (!stop) stop = buttons_.front();
  for (QRadioButton* b : buttons_) b->setFocusPolicy(b == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

QRadioButton* TRadioGroup::Button(int index) const {
  if (index < 0 || index >= static_cast<int>(buttons_.size())) return nullptr;
  return buttons_[index];
}

void TRadioGroup::resizeEvent(QResizeEvent* e) {
  QGroupBox::resizeEvent(e);
  Layout();
}

void TRadioGroup::Layout() {
  const int n = static_cast<int>(buttons_.size());
  if (n == 0) return;
  const int rows = (n + columns_ - 1) / columns_;
  // The rows keep the pitch the forms give them, from the group's height and
  // the caption's; they start inside the frame, below the caption as the style
  // draws it, and the last is cut to end inside the frame too.
  const QFontMetrics fm(font());
  const int pitch = (height() - fm.height() - 6) / rows;
  const QRect inside = contentsRect();
  const int left = 8;
  const int colW = (width() - 2 * left) / columns_;
  for (int i = 0; i < n; ++i) {
    const int col = i / rows;
    const int row = i % rows;
    const int top = inside.top() + row * pitch;
    buttons_[i]->setGeometry(left + col * colW, top, colW - 2,
                             std::max(0, std::min(pitch, inside.bottom() + 1 - top)));
  }
}
