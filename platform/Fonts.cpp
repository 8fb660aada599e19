#include "Fonts.h"

#include <QFont>

void InstallFontSubstitutions() {
  // The form resources name Windows faces; DejaVu has close metrics and is
  // installed with the program's set-up, so captions fit their given sizes.
  QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"));
  QFont::insertSubstitution(QStringLiteral("System"), QStringLiteral("DejaVu Sans"));
  QFont::insertSubstitution(QStringLiteral("Terminal"), QStringLiteral("DejaVu Sans Mono"));
}
