#pragma once
// What a one-line edit box may take.
#include <QString>

// A CR or LF would split the line the box's text is stored in (a message
// file's line, a settings file's entry), and a NUL would cut it: a message file
// is read only up to its first NUL, and a sign frame ends at one. So a box
// refuses a typed or pasted text holding one whole, rather than changing it
// silently. The settings writer's own guard (SplitsALine) lets a NUL through,
// since the settings file keeps it as it is; one rule serves every box.
inline bool BreaksAStoredLine(const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == u'\n' || u == u'\r' || u == 0) return true;
  }
  return false;
}
