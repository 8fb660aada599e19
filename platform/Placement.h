#pragma once
// Where a window opens.
class QWidget;

enum class TCentring { EveryShow, FirstShow };

// Opens `window` centred on the available area of its screen, the window
// manager's frame counted, each time it is shown (or only the first time).
// A frame that the window manager reports only after the window is mapped
// moves the window once more, so that the framed window stands centred.
void KeepCentredOnScreen(QWidget* window, TCentring when = TCentring::EveryShow);

// Moves `window` so that its frame stands centred on its screen's available area.
void CentreOnScreen(QWidget* window);
