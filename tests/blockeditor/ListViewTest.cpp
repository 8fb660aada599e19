// The message list's items drawn into an image and into a real list.
#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include "ListView.h"
#include "Pixels.h"

namespace {

// None of the run colours, nor Base or Highlight, equals this grey, so a pixel that still has it
// was not painted by the item.
const QColor Outside(200, 200, 200);  // around the item rectangle
const QColor Base(255, 255, 255);
// Unlike any run colour in the cases, so on a selected row Highlight pixels count as background
// and the rest as ink.
const QColor Highlight(0, 0, 128);
// Expected at the very left of row 2, in the head's colour, before the second text.
const std::string Label = "** Line 2: ";

// A pixel size, unlike a point size, does not change with the screen's resolution, so the text
// keeps its proportion to the fixed 16-pixel rows.
QFont ListFont() {
  QFont f("System");
  f.setPixelSize(13);
  return Unsmoothed(f);
}

QPalette ListPalette() {
  QPalette pal;
  pal.setColor(QPalette::Base, Base);
  pal.setColor(QPalette::Highlight, Highlight);
  return pal;
}

// Sums the advance of each single character, the same steps ExpectRow takes. Measuring whole
// strings could give another width where the font kerns. Without runs the result is x itself, so
// an empty row 2 measures 0.
int RowWidth(const QFont& font, int x, const std::vector<TRun>& runs) {
  const QFontMetrics fm(font);
  for (const TRun& r : runs)
    for (char c : r.text) x += fm.horizontalAdvance(QString(QLatin1Char{c}));
  return x;
}

// The rows hold the expected runs from left to right, each starting where the one before it ends.
// A height of 32 makes the drawing test look at row 2 as well.
struct TItemCase {
  const char* name;
  std::string line;
  bool selected;
  int height;
  std::vector<TRun> row1;
  std::vector<TRun> row2;  // empty: nothing on row 2
};

// n must not be negative: the cast would turn it into a huge size.
std::string Repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

// In a regular item the head, up to and including the third comma, is black, or white when
// selected, while the text keeps its own colours. Text starts red, and markers change the colour
// or underlining without being drawn: "^R^HELLO$#$^G^WORLD" shows HELLO in red, then WORLD in
// green after the label. With fewer than three commas everything before the separator is drawn as
// head, markers included. In the cut case "^G^" uses 3 of the 255 characters, leaving 252 letters
// to be seen.
std::vector<TItemCase> ItemCases() {
  // Ends with the third comma, so p alone is an item with a complete head and an empty text.
  const std::string p = "Open,Centered,2 Pauses,";
  return {
      {"plain", "Scroll,NotCentered,0 Pauses,Hi", false, 16,
       {{"Scroll,NotCentered,0 Pauses,", Black}, {"Hi", Red}}, {}},
      {"two lines", p + "^R^HELLO$#$^G^WORLD", false, 32,
       {{p, Black}, {"HELLO", Red}}, {{Label, Black}, {"WORLD", Green}}},
      {"two lines selected", p + "^R^HELLO$#$^G^WORLD", true, 32,
       {{p, White}, {"HELLO", Red}}, {{Label, White}, {"WORLD", Green}}},
      {"flashing", "Blink,Centered,0 Pauses,A^F^BC^F^D", false, 16,
       {{"Blink,Centered,0 Pauses,", Black}, {"A", Red}, {"BC", Red, true}, {"D", Red}}, {}},
      {"commas and placeholders in the text", "Scroll,NotCentered,0 Pauses,^Y^a,|DATE|,b", false, 16,
       {{"Scroll,NotCentered,0 Pauses,", Black}, {"a,|DATE|,b", Olive}}, {}},
      {"text of markers only", p + "^G^^F^", false, 16, {{p, Black}}, {}},
      {"empty text", p, false, 16, {{p, Black}}, {}},
      {"fewer than three commas", "Open,Centered^G^X$#$^Y^Z", false, 32,
       {{"Open,Centered^G^X", Black}}, {{Label, Black}, {"Z", Olive}}},
      {"fewer than three commas selected", "Open,Centered^G^X$#$^Y^Z", true, 32,
       {{"Open,Centered^G^X", White}}, {{Label, White}, {"Z", Olive}}},
      {"ends with the separator", "Scroll,NotCentered,0 Pauses,Hi$#$", false, 32,
       {{"Scroll,NotCentered,0 Pauses,", Black}, {"Hi", Red}}, {}},
      {"only the first separator splits", p + "A$#$B$#$C", false, 32,
       {{p, Black}, {"A", Red}}, {{Label, Black}, {"B$#$C", Red}}},
      {"empty item", "", false, 16, {}, {}},
      // 255 characters of each text, markers counted, are drawn; the rest not.
      {"long texts are cut", p + "^G^" + Repeat('a', 252) + "ZZZZ$#$" + Repeat('b', 255) + "QQ",
       false, 32, {{p, Black}, {Repeat('a', 252), Green}},
       {{Label, Black}, {Repeat('b', 255), Red}}},
  };
}

}  // namespace

// Boxes in place of letters would still have ink in the right colours, so the glyph shapes need a
// check of their own.
TEST(ListViewDraw, FontDrawsRealGlyphs) { ExpectRealGlyphs(ListFont()); }

// Only a complete "$#$" makes an item two rows high. Missing commas or an empty text behind the
// separator make no difference, and "$#" or "#$#" is not enough.
TEST(ListViewDraw, ItemHeights) {
  const std::pair<std::string, int> cases[] = {
      {"", 16},
      {"Scroll,NotCentered,0 Pauses,Hi", 16},
      {"Open,Centered,2 Pauses,^R^HELLO$#$^G^WORLD", 32},
      {"Scroll,NotCentered,0 Pauses,Hi$#$", 32},
      {"$#$", 32},
      {"no commas at all but $#$ here", 32},
      {"Scroll,NotCentered,0 Pauses,$#", 16},
      {"Scroll,NotCentered,0 Pauses,#$#", 16},
  };
  for (const auto& [line, height] : cases) EXPECT_EQ(ListItemHeight(line), height) << line;
}

// Each case is drawn into an item rectangle away from the image's corner, so
// every position must be taken from the rectangle's Left and Top.
TEST(ListViewDraw, ItemsShowHeadTextsAndColours) {
  const QFont font = ListFont();
  const QPalette palette = ListPalette();
  for (const TItemCase& c : ItemCases()) {
    SCOPED_TRACE(c.name);
    // The rectangle and the row checks below are built from this height. A mismatch ends the whole
    // test, so later cases do not run.
    ASSERT_EQ(ListItemHeight(c.line), c.height);
    // Row 1 starts 2 pixels in and row 2 at the edge. The 40 extra pixels keep a strip free of
    // text at the right, where the background can be sampled.
    const int width = std::max(RowWidth(font, 2, c.row1), RowWidth(font, 0, c.row2)) + 40;
    const QRect rect(7, 5, width, c.height);
    // right() and bottom() name the last pixel inside the rectangle, so this leaves 7 pixels free
    // on both sides and 5 above and below.
    QImage img(rect.right() + 8, rect.bottom() + 6, QImage::Format_RGB32);
    img.fill(Outside);
    {
      // The inner block ends the painter before the image's pixels are read.
      QPainter p(&img);
      // DrawListItem has no font parameter; it must get the font from the painter.
      p.setFont(font);
      DrawListItem(p, rect, c.line, c.selected, palette);
    }
    const QColor bg = c.selected ? Highlight : Base;
    // The whole rectangle and nothing else is filled.
    EXPECT_EQ(CountColour(img, img.rect(), Outside), img.width() * img.height() - width * c.height);
    // These columns lie within the 40 spare pixels, so finding bg here shows that the fill goes on
    // past the text and has the right colour.
    EXPECT_GT(CountColour(img, QRect(rect.right() - 10, rect.top(), 10, c.height), bg), 0);

    const QRect row1(rect.left(), rect.top(), rect.width(), 16);
    ExpectRow(img, font, row1, rect.left() + 2, c.row1, bg, "row 1");
    // Runs for an item 32 high even if c.row2 is empty. ExpectRow then finds fault with ink to the
    // right of the first column, so a label without a second text fails.
    if (c.height == 32) ExpectRow(img, font, row1.translated(0, 16), rect.left(), c.row2, bg, "row 2");
  }
}

// The delegate in a real list: heights through the measuring callback, asked
// anew when an item is replaced, and drawing with the list's font.
TEST(ListViewDelegate, ListMeasuresAndDrawsThroughCallbacks) {
  QListWidget list;
  list.setFont(ListFont());
  list.setPalette(ListPalette());
  list.resize(400, 200);
  std::vector<int> drawn;
  QFont drawFont;
  // Looks the text up at each call, so a replaced item is measured and drawn with its new text.
  auto line = [&](int i) { return list.item(i)->text().toLatin1().toStdString(); };
  list.setItemDelegate(new TListBoxDelegate(
      [&](int i) { return ListItemHeight(line(i)); },
      [&](QPainter& p, const QRect& r, int i, bool selected) {
        drawn.push_back(i);
        drawFont = p.font();
        DrawListItem(p, r, line(i), selected, list.palette());
      },
      &list));
  for (const char* l : {"Scroll,NotCentered,0 Pauses,Hi", "Open,Centered,2 Pauses,^R^HELLO$#$^G^WORLD",
                        "Jump,Centered,1 Pauses,^Y^X"})
    list.addItem(QString::fromLatin1(l));
  list.show();
  // The item rectangles read below need a list that is on screen and laid out.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

  auto heights = [&] {
    std::vector<int> h;
    for (int i = 0; i < list.count(); ++i) h.push_back(list.visualItemRect(list.item(i)).height());
    return h;
  };
  EXPECT_EQ(heights(), (std::vector<int>{16, 32, 16}));
  // 16 + 32: the items follow one another without gaps, and the view is not scrolled.
  EXPECT_EQ(list.visualItemRect(list.item(2)).top(), 48);

  // Item 0 gains a separator and item 1 loses its own, so one height must grow and the other
  // shrink.
  list.item(0)->setText(QString::fromLatin1("Scroll,NotCentered,0 Pauses,Hi$#$There"));
  list.item(1)->setText(QString::fromLatin1("Open,Centered,2 Pauses,^R^HELLO"));
  // Gives the list the chance to do its postponed layout before the heights are read.
  QApplication::processEvents();
  EXPECT_EQ(heights(), (std::vector<int>{32, 16, 16}));

  list.setCurrentRow(1);
  // Forgets earlier paints, so that what is recorded next comes from the grab, which paints the
  // viewport at once.
  drawn.clear();
  const QImage img = list.viewport()->grab().toImage();
  EXPECT_FALSE(drawn.empty());
  EXPECT_EQ(drawFont.family(), ListFont().family());
  EXPECT_EQ(drawFont.pixelSize(), 13);

  const QRect selected = list.visualItemRect(list.item(1));
  const QRect other = list.visualItemRect(list.item(2));
  // The right half is cut off, so the highlight has to show in the left half, where the text is.
  EXPECT_GT(CountColour(img, selected.adjusted(0, 0, -selected.width() / 2, 0), Highlight), 0);
  EXPECT_GT(CountColour(img, selected, White), 0);
  EXPECT_GT(CountColour(img, selected, Red), 0);
  // Item 1 is selected and has a white head and red text, so black would mean that the callback
  // was told it is not selected.
  EXPECT_EQ(CountColour(img, selected, Black), 0);
  EXPECT_EQ(CountColour(img, other, Highlight), 0);
  EXPECT_GT(CountColour(img, other, Olive), 0);
}
