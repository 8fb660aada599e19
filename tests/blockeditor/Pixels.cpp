/*
 * Reads drawn text back from an image by counting pixels of exact colours. The counting helpers
 * first cut their area to the image, then compare pixel by pixel, and ink is whatever is not
 * background. ExpectRow builds on them: it walks along a row with the font's own advances and
 * checks each character's cell. Its results mean something only if the font can draw real letters,
 * which ExpectRealGlyphs tests separately.
 */
#include "Pixels.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <gtest/gtest.h>

QFont Unsmoothed(QFont f) {
  f.setStyleStrategy(QFont::NoAntialias);
  return f;
}

namespace {

// Keeps pixel() from being asked for a point outside the image; an area wholly outside becomes
// empty and counts 0.
QRect Clip(const QImage& img, const QRect& area) { return area.intersected(img.rect()); }

// The mask drops the alpha byte, so only red, green and blue are compared.
bool Same(QRgb px, const QColor& c) { return (px & 0xFFFFFF) == (c.rgb() & 0xFFFFFF); }

}  // namespace

int CountColour(const QImage& img, const QRect& area, const QColor& c) {
  const QRect a = Clip(img, area);
  int n = 0;
  for (int y = a.top(); y <= a.bottom(); ++y)
    for (int x = a.left(); x <= a.right(); ++x) n += Same(img.pixel(x, y), c);
  return n;
}

// The area is clipped before the subtraction; otherwise places outside the image would count as
// ink.
int CountInk(const QImage& img, const QRect& area, const QColor& background) {
  const QRect a = Clip(img, area);
  return a.width() * a.height() - CountColour(img, a, background);
}

int FirstInkColumn(const QImage& img, const QRect& area, const QColor& background) {
  const QRect a = Clip(img, area);
  // Columns form the outer loop, so the first hit is the left-most one whatever its height.
  for (int x = a.left(); x <= a.right(); ++x)
    for (int y = a.top(); y <= a.bottom(); ++y)
      if (!Same(img.pixel(x, y), background)) return x;
  return -1;
}

void ExpectRow(const QImage& img, const QFont& font, const QRect& band, int x,
               const std::vector<TRun>& runs, const QColor& background, const std::string& what) {
  const QFontMetrics fm(font);
  const int top = band.top();
  const int height = band.height();
  const int baseline = top + fm.ascent();
  int cx = x;
  bool first = true;
  for (const TRun& run : runs) {
    for (const char ch : run.text) {
      const QString s(QLatin1Char{ch});
      const int adv = fm.horizontalAdvance(s);
      const std::string where = what + ": '" + std::string(1, ch) + "' at x " + std::to_string(cx);
      // An underline may start left of the glyph's own ink and a blank has none, so neither can
      // show where the glyph begins.
      if (first && ch != ' ' && !run.underline) {
        const int expected = x + fm.leftBearing(QLatin1Char{ch});
        // A negative bearing puts ink left of x, hence the search from 3 pixels before it, but not
        // outside the band.
        const int from = std::max(band.left(), x - 3);
        const int got = FirstInkColumn(img, QRect(from, top, cx + adv - from, height), background);
        EXPECT_LE(std::abs(got - expected), 1) << where << ": first ink at " << got;
      }
      first = false;
      const QRect cell(cx, top, adv, height);
      if (ch != ' ') {
        EXPECT_GT(CountColour(img, cell, run.colour), 0) << where;
      }
      // Leaves out the first and last column, where a neighbouring glyph may reach over.
      const QRect core(cx + 1, top, adv - 2, height);
      EXPECT_EQ(CountInk(img, core, background) - CountColour(img, core, run.colour), 0)
          << where << ": ink of another colour";
      bool underlined = false;
      // A line fills nearly the whole advance, which parts of letters below the baseline do not:
      // with an advance of 7, one pixel row needs 6 pixels of the run's colour.
      for (int y = baseline + 1; y < top + height; ++y)
        underlined |= CountColour(img, QRect(cx, y, adv, 1), run.colour) >= std::max(2, adv - 1);
      EXPECT_EQ(underlined, run.underline) << where << ": underline";
      cx += adv;
    }
  }
  EXPECT_EQ(CountInk(img, QRect(cx + 1, top, band.right() - cx, height), background), 0)
      << what << ": ink after the last character (x " << cx << ")";
}

void ExpectRealGlyphs(const QFont& font) {
  auto draw = [&](QChar c) {
    QImage img(40, 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QPoint(5, 30), QString(c));
    return img;
  };
  // A font without these letters draws the same box for each, so the images would be equal.
  const QImage h = draw(u'H'), o = draw(u'O'), i = draw(u'I');
  EXPECT_GT(CountInk(h, h.rect(), White), 0) << font.family().toStdString();
  EXPECT_NE(h, o) << "'H' and 'O' look the same in " << font.family().toStdString();
  EXPECT_NE(h, i) << "'H' and 'I' look the same in " << font.family().toStdString();
}
