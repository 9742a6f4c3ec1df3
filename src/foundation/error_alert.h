#pragma once

#include "platform/platform.h"

// A message box with no owner, the system's default caption, an error icon
// and one OK button, task-modal and brought to the foreground.
void ShowErrorAlert(const char* text);

// The shell's own failure messages: owned by `owner`, caption "Error", one
// OK button.
void ShowErrorMessage(plat::Window owner, const char* text);
