#pragma once

#include "platform/platform.h"

// Dialog procedure of About and Help: centres the dialog on the desktop and
// closes it with OK or Enter (command 1) only; Esc does not close it.
bool CenteredDialogProc(plat::Window dialog, const plat::Message& message);
