#pragma once
// How one item of the message list looks: a stored block line drawn with its
// head in black and its texts in their markup colours, and a delegate that
// lets the main window measure and draw the list's items itself.
#include <QPalette>
#include <QRect>
#include <QStyledItemDelegate>
#include <functional>
#include <string>

class QPainter;

// 32 for a stored line that holds a line-2 text, else 16.
int ListItemHeight(const std::string& storedLine);

// Fills `rect` with the palette's Base colour (Highlight when `selected`) and
// draws the stored line in it with the painter's current font.
void DrawListItem(QPainter& p, const QRect& rect, const std::string& storedLine, bool selected,
                  const QPalette& palette);

// Item heights and drawing come from the callbacks; the delegate hands them
// the painter prepared with the list's font, then draws the focus frame.
class TListBoxDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using MeasureFn = std::function<int(int index)>;
  using DrawFn = std::function<void(QPainter&, const QRect&, int index, bool selected)>;

  TListBoxDelegate(MeasureFn measure, DrawFn draw, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  MeasureFn measure_;
  DrawFn draw_;
};
