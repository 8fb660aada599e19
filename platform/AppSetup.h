#pragma once
// What the program sets for the whole application, once the application
// exists: the form resources' font substitutions and the access keys that act
// at once. The program entry calls it, and so do the test programs, so that
// they run the windows as the program does.
void SetUpApplication();
