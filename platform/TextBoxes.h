#pragma once
// What a one-line edit box may take.
#include <QString>

// A CR, LF or NUL would split or cut the line the box's text is stored in (a
// message file's line, a settings file's key), so a box refuses a typed or
// pasted text holding one whole, rather than changing it silently.
inline bool BreaksAStoredLine(const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == u'\n' || u == u'\r' || u == 0) return true;
  }
  return false;
}
