/*
 * Computes the main window's covering rectangle and tells whether the window sits lower than that.
 */
#include "player/main_window_frame.h"

plat::WinRect CoveringWindowRect(const plat::WinRect& desktop, const plat::FrameMetrics& frame) {
    return plat::WinRect{desktop.left - frame.left, desktop.top - frame.top, desktop.right + frame.right,
                         desktop.bottom + frame.bottom};
}

bool MenuBarShown(const plat::WinRect& window, const plat::WinRect& desktop, const plat::FrameMetrics& frame) {
    // With frame.top 44 and menuReveal 40, a desktop at 0 gives -4.
    return window.top >= desktop.top - frame.top + frame.menuReveal;
}
