#pragma once
// Maps the form resources' Windows faces once, at start: "MS Sans Serif" and
// "System" to a sans face, "Terminal" to a monospace face.
void InstallFontSubstitutions();

class QLabel;
// The substitute bold face is a little wider than the forms' own: ends `label`
// before the column `right` (the next control, or a frame's inner edge) and
// sets its text a little tighter, as little as it takes, when it would not fit
// the label's width.
void FitLabel(QLabel* label, int right);
