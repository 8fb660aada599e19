#pragma once
// Pixel checks for text drawn one character at a time in known colours.
// Drawings under test use QFont::NoAntialias, so every ink pixel has exactly
// the colour of its pen.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <string>
#include <vector>

inline const QColor Black(0, 0, 0);
inline const QColor White(255, 255, 255);
inline const QColor Red(255, 0, 0);
inline const QColor Green(0, 128, 0);
inline const QColor Olive(128, 128, 0);

// The same font with smoothing off.
QFont Unsmoothed(QFont f);

// A run of text in one colour and style.
struct TRun {
  std::string text;
  QColor colour;
  bool underline = false;
};

int CountColour(const QImage& img, const QRect& area, const QColor& c);
// Pixels that differ from the background.
int CountInk(const QImage& img, const QRect& area, const QColor& background);
// Left-most column of `area` with ink; -1 when there is none.
int FirstInkColumn(const QImage& img, const QRect& area, const QColor& background);

// Checks a row of characters drawn one after another from x in the row's
// `band`, each advanced by its own width in `font`: each character's cell
// shows its run's colour and no other ink, underlined ones have a line below
// the baseline and the others none, the first glyph's ink starts where it
// must, and nothing is drawn after the last character up to the band's right
// edge. Reports failures with `what`.
void ExpectRow(const QImage& img, const QFont& font, const QRect& band, int x,
               const std::vector<TRun>& runs, const QColor& background, const std::string& what);

// Fails the test when `font` draws missing-glyph boxes instead of letters.
void ExpectRealGlyphs(const QFont& font);
