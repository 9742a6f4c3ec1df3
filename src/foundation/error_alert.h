#pragma once

// A message box with no owner, the system's default caption, an error icon
// and one OK button, task-modal and brought to the foreground.
void ShowErrorAlert(const char* text);
