#pragma once
// Lets a window that has just been shown draw its first frame before the
// caller goes on: the window system's events are handled until the window is
// exposed (Qt draws it then), but no input is delivered meanwhile (it waits
// for the event loop), so nothing the user does can act before the caller's
// next step. Gives up after `boundMs` (a platform that never exposes the
// window, say).
class QWidget;

void DrawFirstFrame(QWidget& window, int boundMs);
