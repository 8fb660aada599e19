/*
 * Runs the two application-wide setup steps in turn, font substitutions before access keys.
 */
#include "AppSetup.h"

#include "AccessKeys.h"
#include "Fonts.h"

void SetUpApplication() {
  InstallFontSubstitutions();
  PressAccessKeysAtOnce();
}
