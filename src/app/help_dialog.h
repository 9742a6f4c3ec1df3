#pragma once

#include "platform/platform.h"

// The "Help" dialog: the key commands of the image window.
void ShowHelpDialog();

const plat::DialogTemplate& HelpDialogTemplate();
