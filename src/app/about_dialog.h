#pragma once

#include "platform/platform.h"

// The "AboutBox" dialog: the program's icon, name and maker.
void ShowAboutDialog();

const plat::DialogTemplate& AboutDialogTemplate();
