#pragma once
// Access keys of buttons.

// Makes the access key of every button of the application press it at once
// (SetUpApplication calls it).
// Qt presses a button for its access key only after a short visual delay, so
// keys typed right after it would act before it; a marker button would then
// insert its marker behind the text typed next. A second call changes nothing.
void PressAccessKeysAtOnce();
