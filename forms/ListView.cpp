#include "ListView.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QStyle>

#include "Dialogs.h"
#include "OrnGlob.h"

namespace {

constexpr int RowHeight = 16;
constexpr int Row1Left = 2;
const char* const Line2Label = "** Line 2: ";

QString Latin1(std::string_view s) {
  return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// Draws `text` with its top left corner at (x, y) and returns its width.
int DrawAt(QPainter& p, int x, int y, const QString& text) {
  const QFontMetrics fm = p.fontMetrics();
  p.drawText(QPoint(x, y + fm.ascent()), text);
  return fm.horizontalAdvance(text);
}

void SetPlainStyle(QPainter& p, bool selected) {
  QFont f = p.font();
  f.setUnderline(false);
  p.setFont(f);
  p.setPen(selected ? QColor(255, 255, 255) : QColor(0, 0, 0));
}

// The characters of a marked-up text, each in its colour, flashing ones
// underlined, from x on; each character is placed by the widths before it.
void DrawMarkedUp(QPainter& p, int left, int x, int y, std::string_view text) {
  const TMarkupResult m = ParseMarkup(text);
  QFont f = p.font();
  for (std::size_t i = 0; i < m.Plain.size(); ++i) {
    const TRgb& c = ScreenColours[m.Colour[i]];
    p.setPen(QColor(c.r, c.g, c.b));
    f.setUnderline(m.Flash[i] != 0);
    p.setFont(f);
    x += DrawAt(p, left + x, y, Latin1(std::string_view(&m.Plain[i], 1)));
  }
}

}  // namespace

int ListItemHeight(const std::string& storedLine) {
  return storedLine.find(LineSeparator) != std::string::npos ? 2 * RowHeight : RowHeight;
}

void DrawListItem(QPainter& p, const QRect& rect, const std::string& storedLine, bool selected,
                  const QPalette& palette) {
  p.save();
  std::string_view row1 = storedLine;
  std::string_view line2;
  const std::size_t sep = row1.find(LineSeparator);
  if (sep != std::string_view::npos) {
    line2 = row1.substr(sep + LineSeparator.size(), MaxLineText);
    row1 = row1.substr(0, sep);
  }

  // Position just after the third comma; 0 when there are fewer.
  std::size_t c = 0;
  for (int commas = 0, i = 0; i < static_cast<int>(row1.size()); ++i) {
    if (row1[i] == ',' && ++commas == 3) {
      c = static_cast<std::size_t>(i) + 1;
      break;
    }
  }

  p.fillRect(rect, palette.color(selected ? QPalette::Highlight : QPalette::Base));
  const int left = rect.left();
  const int top = rect.top();

  SetPlainStyle(p, selected);
  if (c == 0) {
    DrawAt(p, left + Row1Left, top, Latin1(row1));
  } else {
    const int x = Row1Left + DrawAt(p, left + Row1Left, top, Latin1(row1.substr(0, c)));
    DrawMarkedUp(p, left, x, top, row1.substr(c, MaxLineText));
  }

  if (!line2.empty()) {
    SetPlainStyle(p, selected);
    const int x = DrawAt(p, left, top + RowHeight, QString::fromLatin1(Line2Label));
    DrawMarkedUp(p, left, x, top + RowHeight, line2);
  }
  p.restore();
}

TListBoxDelegate::TListBoxDelegate(MeasureFn measure, DrawFn draw, QObject* parent)
    : QStyledItemDelegate(parent), measure_(std::move(measure)), draw_(std::move(draw)) {}

void TListBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  Guarded([&] {
    painter->save();
    painter->setClipRect(option.rect);
    painter->setFont(option.font);
    if (draw_) draw_(*painter, option.rect, index.row(), option.state & QStyle::State_Selected);
    painter->restore();

    if (option.state & QStyle::State_HasFocus) {
      // A dotted frame only: a style's filled focus panel would tint the
      // item's colours.
      const bool selected = option.state & QStyle::State_Selected;
      painter->save();
      painter->setPen(QPen(selected ? QColor(255, 255, 255) : QColor(0, 0, 0), 1, Qt::DotLine));
      painter->setBrush(Qt::NoBrush);
      painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
      painter->restore();
    }
  });
}

QSize TListBoxDelegate::sizeHint(const QStyleOptionViewItem& /*option*/,
                                 const QModelIndex& index) const {
  int height = RowHeight;
  Guarded([&] {
    if (measure_) height = measure_(index.row());
  });
  // Items span the list's width; a long row runs past the right edge unseen.
  return QSize(0, height);
}
