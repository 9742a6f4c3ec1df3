#pragma once

// Where the main window goes on a desktop, from the system's frame, caption
// and menu-bar sizes: its client area covers the desktop exactly, and the
// frame, caption and menu bar lie outside it. With a 4-pixel frame and 40
// pixels of caption and menu bar (and no frame below) that is the classic
// -4, -44, width + 8, height + 44.

#include "platform/platform.h"

// The main window's rectangle whose client area is exactly `desktop`.
plat::WinRect CoveringWindowRect(const plat::WinRect& desktop, const plat::FrameMetrics& frame);

// Whether a main window at `window` has been moved down from its covering
// place far enough to show its menu bar (the desktop's Alt reveal).
bool MenuBarShown(const plat::WinRect& window, const plat::WinRect& desktop, const plat::FrameMetrics& frame);
