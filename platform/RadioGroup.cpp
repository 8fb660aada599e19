/*
 * Builds a captioned box of radio buttons whose ids in an exclusive button group equal their
 * positions in the item list, so the group's checked id serves as the item index. New items, a new
 * column count or a resize lay the buttons out again. Each toggle, by user or by code, moves the
 * tab stop, while Click follows only the group's clicked signal.
 */
#include "RadioGroup.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QRadioButton>
#include <QResizeEvent>

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent), group_(new QButtonGroup(this)) {
  group_->setExclusive(true);
  connect(group_, &QButtonGroup::idClicked, this, [this](int id) { emit Click(id); });
  connect(group_, &QButtonGroup::idToggled, this, [this](int, bool) { UpdateTabStop(); });
}

void TRadioGroup::SetItems(const QStringList& items) {
  // Replacing the items drops the selection too, since the new buttons start unchecked.
  for (QRadioButton* b : buttons_) {
    group_->removeButton(b);
    delete b;
  }
  buttons_.clear();
  items_ = items;
  for (int i = 0; i < items_.size(); ++i) {
    auto* b = new QRadioButton(items_[i], this);
    b->setObjectName(objectName() + "_" + QString::number(i));
    group_->addButton(b, i);
    buttons_.push_back(b);
    // A child added to a parent that is already visible stays hidden until shown.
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
  // Rounded up: 7 items in 3 columns give (7 + 2) / 3 = 3 rows, and item 5 lands in column 1, row
  // 2.
  const int rows = (n + columns_ - 1) / columns_;
  const QFontMetrics fm(font());
  const int top = fm.height() + 2;       // below the caption
  const int left = 8;
  const int usableH = height() - top - 4;
  const int rowH = rows > 0 ? usableH / rows : usableH;
  const int colW = (width() - 2 * left) / columns_;
  for (int i = 0; i < n; ++i) {
    const int col = i / rows;
    const int row = i % rows;
    buttons_[i]->setGeometry(left + col * colW, top + row * rowH, colW - 2,
                             rowH < fm.height() + 4 ? fm.height() + 4 : rowH);
  }
}
