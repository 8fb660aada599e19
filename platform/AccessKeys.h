#pragma once
// Access keys of buttons.

// Makes the access key of every button of the program press it at once.
// Qt presses a button for its access key only after a short visual delay, so
// keys typed right after it would act before it; a marker button would then
// insert its marker behind the text typed next. Safe to call more than once.
void PressAccessKeysAtOnce();
