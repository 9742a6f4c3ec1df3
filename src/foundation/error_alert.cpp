/*
 * Fills in a message box spec for two kinds of failure notice and passes it to the platform layer;
 * a null text is shown as an empty one.
 */
#include "foundation/error_alert.h"

#include "platform/platform.h"

void ShowErrorAlert(const char* text) {
    plat::MessageBoxSpec spec;
    spec.owner = nullptr;
    spec.text = text != nullptr ? text : "";
    spec.icon = plat::MessageIcon::Error;
    spec.taskModal = true;
    spec.setForeground = true;
    plat::MessageBox(spec);
}

void ShowErrorMessage(plat::Window owner, const char* text) {
    plat::MessageBoxSpec spec;
    spec.owner = owner;
    spec.text = text != nullptr ? text : "";
    spec.caption = "Error";
    plat::MessageBox(spec);
}
