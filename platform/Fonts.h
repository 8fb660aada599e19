#pragma once
// Maps the form resources' Windows faces once, at start: "MS Sans Serif" and
// "System" to a sans face, "Terminal" to a monospace face.
void InstallFontSubstitutions();
