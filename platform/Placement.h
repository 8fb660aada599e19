#pragma once
// Where a window opens.
class QWidget;

enum class TCentring { EveryShow, FirstShow };

// Opens `window` centred on the available area of its screen, the window
// manager's frame counted, each time it is shown (or only the first time).
void KeepCentredOnScreen(QWidget* window, TCentring when = TCentring::EveryShow);
