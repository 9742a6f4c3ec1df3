#pragma once

// The shell's process-wide objects. They exist from start-up to teardown;
// everything else reaches the player and the windows through them.

#include "platform/platform.h"

class CPlayer;

// The module instance: nothing to hold on this platform, kept for the shape
// of start-up.
extern void* gInstance;
extern plat::Window gMainWindow;
extern plat::Menu gMainMenu;
extern plat::Menu gPopupMenu;
extern CPlayer* gPlayer;
