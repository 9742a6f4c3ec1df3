/*
 * Centres a dialog when it is initialised and ends it on command 1; other messages return false,
 * as not handled here.
 */
#include "app/centered_dialog.h"

bool CenteredDialogProc(plat::Window dialog, const plat::Message& message) {
    if (message.type == plat::MsgType::InitDialog) {
        plat::WinRect desktop = plat::GetWindowRect(plat::DesktopWindow());
        plat::WinRect own = plat::GetWindowRect(dialog);
        // Each half truncates on its own, as integer division does.
        int32_t top = desktop.top + (desktop.Height() / 2 - own.Height() / 2);
        // A 1920-wide desktop and a 301-wide dialog give 960 - 150 = 810, where halving the
        // difference would give 809.
        int32_t left = desktop.left + (desktop.Width() / 2 - own.Width() / 2);
        plat::MoveWindow(dialog, left, top, own.Width(), own.Height(), false);
        return true;
    }
    if (message.type == plat::MsgType::Command && message.wParam == 1) {
        plat::EndDialog(dialog, 1);
        return true;
    }
    return false;
}
