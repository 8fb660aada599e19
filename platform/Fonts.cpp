#include "Fonts.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>

void InstallFontSubstitutions() {
  // The form resources name Windows faces; DejaVu has close metrics and is
  // installed with the program's set-up, so captions fit their given sizes.
  QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"));
  QFont::insertSubstitution(QStringLiteral("System"), QStringLiteral("DejaVu Sans"));
  QFont::insertSubstitution(QStringLiteral("Terminal"), QStringLiteral("DejaVu Sans Mono"));
}

void FitLabel(QLabel* label, int right) {
  if (label->x() + label->width() > right) label->resize(right - label->x(), label->height());
  const int room = label->contentsRect().width();
  if (label->fontMetrics().horizontalAdvance(label->text()) <= room) return;
  QFont f = label->font();
  for (qreal spacing = -0.1; spacing >= -1.0; spacing -= 0.1) {
    f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    if (QFontMetrics(f).horizontalAdvance(label->text()) <= room) break;
  }
  label->setFont(f);
}
